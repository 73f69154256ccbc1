/*
 * Runs content_type_for over a parameterized table of body and path pairs. The Extensions set uses
 * empty bodies, so only the path decides. The SignaturesFirst set shows a body signature
 * overriding the path's extension, except when the path ends in a lowercase ".svg". PrintTo labels
 * each failing parameter by its path.
 */
#include <gtest/gtest.h>

#include "core/assets/content_type.h"

namespace ulmix {
namespace {

struct TypeCase {
  std::string_view body;
  std::string_view path;
  std::string_view content_type;
};

// Only the path is printed, so bodies holding raw bytes never reach the failure output.
void PrintTo(const TypeCase& c, std::ostream* out) { *out << "path \"" << c.path << "\""; }

class ContentTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, ChoosesTheType) {
  EXPECT_EQ(content_type_for(GetParam().body, GetParam().path), GetParam().content_type);
}

// The same body under three paths. A lowercase ".svg" path gives image/svg+xml before any
// signature is read, while "icons/mic" and the uppercase ".SVG" fall through to the XML signature.
constexpr std::string_view svg_with_declaration = "<?xml version=\"1.0\"?><svg></svg>";

// An empty body matches no signature, so the type comes from the text after the last '.', matched
// case-sensitively, and any unlisted or empty extension gives text/html. For example,
// "main.js.LICENSE.txt" reads "txt", "archive.tar.gz" reads "gz", and "static.js/file" reads
// "js/file".
INSTANTIATE_TEST_SUITE_P(
    Extensions, ContentTypeTest,
    ::testing::Values(
        TypeCase{"", "a.bin", "application/octet-stream"}, TypeCase{"", "a.css", "text/css"},
        TypeCase{"", "a.less", "text/css"}, TypeCase{"", "a.sass", "text/css"}, TypeCase{"", "a.styl", "text/css"},
        TypeCase{"", "a.csv", "text/csv"}, TypeCase{"", "a.html", "text/html"},
        TypeCase{"", "a.ico", "image/vnd.microsoft.icon"}, TypeCase{"", "a.js", "text/javascript"},
        TypeCase{"", "a.mjs", "text/javascript"}, TypeCase{"", "a.json", "application/json"},
        TypeCase{"", "a.jsonld", "application/ld+json"}, TypeCase{"", "a.mp4", "video/mp4"},
        TypeCase{"", "a.rtf", "application/rtf"}, TypeCase{"", "a.svg", "image/svg+xml"},
        TypeCase{"", "a.txt", "text/plain"},
        // Unlisted, case-different or missing extensions.
        TypeCase{"", "a.CSS", "text/html"}, TypeCase{"", "a.png", "text/html"}, TypeCase{"", "a.", "text/html"},
        TypeCase{"", "", "text/html"}, TypeCase{"", "static/js", "text/html"},
        // Without a ".", the whole path is looked up.
        TypeCase{"", "css", "text/css"}, TypeCase{"", "js", "text/javascript"},
        TypeCase{"", "tiny_face_detector_model-shard1", "text/html"}, TypeCase{"", ".DS_Store", "text/html"},
        TypeCase{"", "static.js/file", "text/html"}, TypeCase{"", "archive.tar.gz", "text/html"},
        TypeCase{"", "main.js.LICENSE.txt", "text/plain"}));

INSTANTIATE_TEST_SUITE_P(
    SignaturesFirst, ContentTypeTest,
    ::testing::Values(
        // The portal page served for a missing script.
        TypeCase{"<!DOCTYPE html><html></html>", "static/js/missing.js", "text/html"},
        TypeCase{"<!DOCTYPE html><html></html>", "meeting", "text/html"},
        TypeCase{"MZ is how this text starts", "notes.txt", "application/vnd.microsoft.portable-executable"},
        TypeCase{"BC", "style.css", "application/x-llvm"}, TypeCase{"BM", "a.json", "image/bmp"},
        TypeCase{"%!", "a.js", "application/postscript"}, TypeCase{"#!/bin/sh", "a.txt", "text/x-shellscript"},
        TypeCase{"{\\rtf1", "a.txt", "application/rtf"},
        // ".svg" skips the signatures; elsewhere the same bytes are XML.
        TypeCase{svg_with_declaration, "icons/mic.svg", "image/svg+xml"},
        TypeCase{svg_with_declaration, "icons/mic", "text/xml"},
        TypeCase{svg_with_declaration, "icons/mic.SVG", "text/xml"},
        TypeCase{"<html>", "page.svg", "image/svg+xml"},
        TypeCase{"\xFF\xD8\xFF\xE0", "photo.svg.txt", "image/jpeg"}));

}  // namespace
}  // namespace ulmix
