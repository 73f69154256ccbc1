/*
 * Checks detect_content_signature against hand-built bodies. Small builders make raw byte strings,
 * bodies with a marker at a fixed offset, minimal ZIP local entries and ftyp boxes, and
 * expect_types runs each list of cases. For each case it either compares the returned type with
 * the expected one or expects no match. The lists pair signatures with slightly changed bodies,
 * show which whitespace and tag endings the HTML rule accepts, and fix the result where formats
 * share leading bytes.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/content_signature.h"

namespace ulmix {
namespace {

using namespace std::string_literals;

// Casts each int to char, so values 0x80 to 0xFF keep their byte pattern; bytes({0xFF, 0xD8,
// 0xFF}) is a three-byte string.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

// Pads head with NUL bytes out to offset and then appends tail, so tail always starts at offset.
// For example, at(8, "CR", four bytes) is those four bytes, four NULs and "CR", ten bytes in all.
// A head longer than offset is cut to offset by resize.
std::string at(std::size_t offset, const std::string& tail, const std::string& head = {}) {
  std::string out = head;
  out.resize(offset, '\0');
  return out + tail;
}

// Builds a 30-byte ZIP local header followed by the name and the data as given, uncompressed;
// concatenated calls make a body with several entries.
std::string zip_entry(const std::string& name, const std::string& data = {}) {
  std::string header = bytes({'P', 'K', 3, 4, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const auto size = static_cast<int>(data.size());
  // Writes the data length twice, each time as four little-endian bytes with only the low two
  // filled, so data must stay under 65,536 bytes; 20 bytes of data give 20, 0, 0, 0.
  header += bytes({size & 0xFF, size >> 8, 0, 0, size & 0xFF, size >> 8, 0, 0});
  const auto length = static_cast<int>(name.size());
  // Name length as two little-endian bytes, then two zero bytes; "mimetype" gives 8, 0, 0, 0.
  header += bytes({length & 0xFF, length >> 8, 0, 0});
  return header + name + data;
}

// The box starts with its big-endian total size, then "ftyp", the major brand, four zero bytes and
// each compatible brand. ftyp("mp42") is 4 + 4 + 4 + 4 = 16 bytes, so its first 11 bytes stop
// inside the brand.
std::string ftyp(const std::string& major, const std::vector<std::string>& compatible = {}) {
  std::string box = "ftyp" + major + bytes({0, 0, 0, 0});
  for (const std::string& brand : compatible) box += brand;
  // The size counts its own four bytes; only the last byte is written, so boxes must stay under
  // 256 bytes.
  const auto size = static_cast<int>(box.size() + 4);
  return bytes({0, 0, 0, size}) + box;
}

// Used as the head of at(512, ...), so each OLE case has these 8 bytes first and its inner marker
// at offset 512.
const std::string ole = bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1});

// An empty type means the case expects no signature to match; what labels the failure trace.
struct SignatureCase {
  std::string what;
  std::string body;
  std::optional<std::string> type;
};

// Runs the cases in order, each under its own trace label. ASSERT_TRUE returns from this function,
// so one expected type that is not detected stops the remaining cases of that list.
void expect_types(const std::vector<SignatureCase>& cases) {
  for (const SignatureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string_view> type = detect_content_signature(c.body);
    if (c.type) {
      ASSERT_TRUE(type.has_value());
      EXPECT_EQ(*type, *c.type);
    } else {
      // The streamed message is built only when the expectation fails, which is exactly when type
      // holds a value, so the unexpected type gets printed.
      EXPECT_FALSE(type.has_value()) << *type;
    }
  }
}

const std::string pe = "application/vnd.microsoft.portable-executable";

// The tests that decide the asset table's types and the shortest ones, at
// their length limits.
TEST(ContentSignature, GivenTestsHoldExactly) {
  // Each accepted body sits beside the same body one byte shorter or with a changed case, which
  // fixes the minimum length of every rule from both sides; "mz" and "M" fail while "MZ" matches.
  expect_types({
      {"empty body", "", std::nullopt},
      {"MZ", "MZ", pe},
      {"M", "M", std::nullopt},
      {"mz", "mz", std::nullopt},
      {"BC", "BC", "application/x-llvm"},
      {"B", "B", std::nullopt},
      {"COFF 00 02 needs three bytes", bytes({0x00, 0x02}), std::nullopt},
      {"COFF 00 02", bytes({0x00, 0x02, 0x00}), "application/x-executable"},
      {"COFF L 01", bytes({'L', 0x01, 0x00}), "application/x-executable"},
      {"COFF d 86", bytes({'d', 0x86, 0x00}), "application/x-executable"},
      {"JPEG two bytes", bytes({0xFF, 0xD8}), std::nullopt},
      {"JPEG", bytes({0xFF, 0xD8, 0xFF}), "image/jpeg"},
      {"PNG three bytes", bytes({0x89, 'P', 'N'}), std::nullopt},
      {"PNG", bytes({0x89, 'P', 'N', 'G'}), "image/png"},
      {"BMP", "BM", "image/bmp"},
      {"icon three bytes", bytes({0x00, 0x00, 0x01}), std::nullopt},
      {"icon", bytes({0x00, 0x00, 0x01, 0x00}), "image/vnd.microsoft.icon"},
      {"MP4 mp42", ftyp("mp42"), "video/mp4"},
      {"MP4 isom", ftyp("isom"), "video/mp4"},
      {"MP4 iso2", ftyp("iso2"), "video/mp4"},
      {"MP4 avc1", ftyp("avc1"), "video/mp4"},
      {"MP4 dash", ftyp("dash"), "video/mp4"},
      {"MP4 eleven bytes", ftyp("mp42").substr(0, 11), std::nullopt},
      {"MP4 unknown brand", ftyp("zzzz"), std::nullopt},
      {"MP3 two bytes", bytes({0xFF, 0xFB}), std::nullopt},
      {"MP3 FF FB", bytes({0xFF, 0xFB, 0x90}), "audio/mpeg"},
      {"MP3 ID3", "ID3", "audio/mpeg"},
      {"MP3 ID", "ID", std::nullopt},
      {"TrueType four bytes", bytes({0x00, 0x01, 0x00, 0x00}), std::nullopt},
      {"TrueType", bytes({0x00, 0x01, 0x00, 0x00, 0x00}), "application/font-sfnt"},
      {"PostScript", "%!", "application/postscript"},
      {"shell two bytes", "#!", std::nullopt},
      {"shell", "#!/bin/sh", "text/x-shellscript"},
  });
}

TEST(ContentSignature, HtmlTagsAfterLeadingWhitespace) {
  // The HTML rule skips tab, newline, form feed, carriage return and space but not vertical tab,
  // and it matches tag names in any case. The name must be followed by a space or '>'. So "<abbr>"
  // is not "<a", and "<html/>" and a bare "<html" fail. A comment needs "<!--" and then a space.
  expect_types({
      {"doctype", "<!DOCTYPE html>", "text/html"},
      {"doctype any case", "<!doctype HTML >", "text/html"},
      {"html", "<html>", "text/html"},
      {"whitespace first", "\t\n\f\r <HTML lang=en>", "text/html"},
      {"vertical tab is not skipped", "\v<html>", std::nullopt},
      {"head", "<head>", "text/html"},
      {"script", "<script src=x>", "text/html"},
      {"iframe", "<iframe>", "text/html"},
      {"h1", "<h1>", "text/html"},
      {"h2 is not listed", "<h2>", std::nullopt},
      {"div", "<div>", "text/html"},
      {"font", "<font>", "text/html"},
      {"table", "<table>", "text/html"},
      {"a", "<a href=x>", "text/html"},
      {"abbr is not a", "<abbr>", std::nullopt},
      {"style", "<style>", "text/html"},
      {"title", "<title>", "text/html"},
      {"b", "<b>", "text/html"},
      {"body after b fails", "<body>", "text/html"},
      {"br", "<br>", "text/html"},
      {"p", "<p >", "text/html"},
      {"comment", "<!-- x -->", "text/html"},
      {"comment without space", "<!--x-->", std::nullopt},
      {"tag at the very end", "<html", std::nullopt},
      {"tag then other byte", "<html/>", std::nullopt},
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">", std::nullopt},
      {"only whitespace", "  \n", std::nullopt},
  });
}

// Where two formats share leading bytes, the list order decides.
TEST(ContentSignature, ListOrderDecidesOverlaps) {
  // Each body fits two rules, and the expected type is the more specific one. "MZ<html>" stays an
  // executable, and "%PDF" is not PostScript. A mimetype entry or a member name, even in the
  // second local entry, turns a ZIP into EPUB, OpenRaster, Office or OpenDocument. The marker at
  // offset 512 picks the OLE format. For ftyp boxes, an "avif" compatible brand wins over a "mif1"
  // major brand.
  expect_types({
      {"executable before any text", "MZ<html>", pe},
      {"bitmap before HTML", "BM<html>", "image/bmp"},
      {"AMR before shell script", "#!AMR\n", "audio/amr"},
      {"Canon raw before TIFF", at(8, "CR", bytes({'I', 'I', 0x2A, 0x00})), "image/x-canon-cr2"},
      {"TIFF", bytes({'I', 'I', 0x2A, 0x00, 0x08}), "image/tiff"},
      {"EPUB before ZIP", zip_entry("mimetype", "application/epub+zip"), "application/epub+zip"},
      {"OpenRaster before ZIP", zip_entry("mimetype", "image/openraster"), "image/openraster"},
      {"Word document before ZIP", zip_entry("[Content_Types].xml", "<x/>") + zip_entry("word/document.xml"),
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"Excel workbook before ZIP", zip_entry("xl/workbook.xml"),
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"PowerPoint before ZIP", zip_entry("_rels/.rels", "r") + zip_entry("ppt/presentation.xml"),
       "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {"OpenDocument text before ZIP", zip_entry("mimetype", "application/vnd.oasis.opendocument.text"),
       "application/vnd.oasis.opendocument.text"},
      {"OpenDocument spreadsheet", zip_entry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
       "application/vnd.oasis.opendocument.spreadsheet"},
      {"OpenDocument presentation", zip_entry("mimetype", "application/vnd.oasis.opendocument.presentation"),
       "application/vnd.oasis.opendocument.presentation"},
      {"plain ZIP", zip_entry("readme.txt", "hello"), "application/zip"},
      {"Word 97 before OLE", at(512, bytes({0xEC, 0xA5, 0xC1, 0x00}), ole), "application/msword"},
      {"Excel 97 before OLE", at(512, bytes({0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00}), ole),
       "application/vnd.ms-excel"},
      {"PowerPoint 97 before OLE", at(512, bytes({0xA0, 0x46, 0x1D, 0xF0}), ole), "application/vnd.ms-powerpoint"},
      {"other OLE file", at(512, "other", ole), "application/x-ole-storage"},
      {"Debian package before ar", "!<arch>\ndebian-binary   ", "application/vnd.debian.binary-package"},
      {"ar", "!<arch>\nfile.o/", "application/x-unix-archive"},
      {"Opus before Ogg", at(28, "OpusHead", "OggS"), "audio/opus"},
      {"Ogg", at(28, "\x01vorbis", "OggS"), "audio/ogg"},
      {"Java class before Mach-O", bytes({0xCA, 0xFE, 0xBA, 0xBE, 0x00, 0x00, 0x00, 0x34}), "application/java"},
      {"fat Mach-O", bytes({0xCA, 0xFE, 0xBA, 0xBE, 0x00, 0x00, 0x00, 0x02}), "application/x-mach-binary"},
      {"HEIF", ftyp("heic", {"mif1", "heic"}), "image/heif"},
      {"AVIF under a HEIF major brand", ftyp("mif1", {"avif", "mif1"}), "image/avif"},
      {"AVIF", ftyp("avif", {"avif"}), "image/avif"},
      {"M4V after MP4", ftyp("M4V "), "video/x-m4v"},
      {"QuickTime", ftyp("qt  "), "video/quicktime"},
      {"M4A", ftyp("M4A "), "audio/mp4"},
      {"WebP", "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"AVI", "RIFF\x10\x00\x00\x00" "AVI LIST"s, "video/x-msvideo"},
      {"WAV", "RIFF\x10\x00\x00\x00WAVEfmt "s, "audio/x-wav"},
      {"Matroska", bytes({0x1A, 0x45, 0xDF, 0xA3, 0x9F, 0x42, 0x86, 0x81, 0x01, 0x42, 0x82, 0x88}) + "matroska",
       "video/x-matroska"},
      {"WebM", bytes({0x1A, 0x45, 0xDF, 0xA3, 0x9F, 0x42, 0x86, 0x81, 0x01, 0x42, 0x82, 0x84}) + "webm",
       "video/webm"},
      {"PDF is not PostScript", "%PDF-1.7", "application/pdf"},
      {"XML", "<?xml version=\"1.0\"?><svg/>", "text/xml"},
  });
}

// One body per remaining format, from its published magic number.
TEST(ContentSignature, PublishedMagicNumbers) {
  // Markers past the start are placed with at, such as "ustar" at 257, "DICM" at 128, and three
  // bytes at 8 with "LP" at 34 for Embedded OpenType. The SQLite body is 16 bytes because the
  // counted std::string constructor copies the literal's terminating NUL. The last three text
  // bodies must give no signature.
  expect_types({
      {"WebAssembly", bytes({0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00}), "application/wasm"},
      {"ELF", bytes({0x7F, 'E', 'L', 'F', 0x02}), "application/x-executable"},
      {"Mach-O 64", bytes({0xCF, 0xFA, 0xED, 0xFE}), "application/x-mach-binary"},
      {"DEX", bytes({'d', 'e', 'x', '\n', '0', '3', '5', 0x00}), "application/vnd.android.dex"},
      {"DEY", bytes({'d', 'e', 'y', '\n', '0', '3', '6', 0x00}), "application/vnd.android.dey"},
      {"DER certificate", bytes({0x30, 0x82, 0x03, 0x52, 0x30, 0x82}), "application/x-x509-ca-cert"},
      {"PEM certificate", "-----BEGIN CERTIFICATE-----\nMIIB", "application/x-pem-file"},
      {"Mobipocket", at(60, "BOOKMOBI"), "application/x-mobipocket-ebook"},
      {"JPEG 2000", bytes({0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}), "image/jp2"},
      {"GIF", "GIF89a", "image/gif"},
      {"GIF 87", "GIF87a", "image/gif"},
      {"JPEG XR", bytes({'I', 'I', 0xBC, 0x01}), "image/vnd.ms-photo"},
      {"Photoshop", "8BPS", "image/vnd.adobe.photoshop"},
      {"JPEG XL", bytes({0xFF, 0x0A}), "image/jxl"},
      {"QuickTime by its movie atom", bytes({0x00, 0x00, 0x00, 0x10}) + "moov", "video/quicktime"},
      {"Windows Media", bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62,
                               0xCE, 0x6C}),
       "video/x-ms-wmv"},
      {"MPEG program stream", bytes({0x00, 0x00, 0x01, 0xBA}), "video/mpeg"},
      {"MPEG sequence", bytes({0x00, 0x00, 0x01, 0xB3}), "video/mpeg"},
      {"Flash video", bytes({'F', 'L', 'V', 0x01}), "video/x-flv"},
      {"MIDI", "MThd", "audio/midi"},
      {"FLAC", "fLaC", "audio/x-flac"},
      {"AAC", bytes({0xFF, 0xF1}), "audio/aac"},
      {"AIFF", "FORM\x00\x00\x00\x10" "AIFF"s, "audio/x-aiff"},
      {"DSF", "DSD ", "audio/x-dsf"},
      {"Monkey's Audio", "MAC ", "audio/x-ape"},
      {"WOFF", "wOFF", "application/font-woff"},
      {"WOFF2", "wOF2", "application/font-woff"},
      {"OpenType", bytes({'O', 'T', 'T', 'O', 0x00}), "application/font-sfnt"},
      {"TAR", at(257, "ustar"), "application/x-tar"},
      {"RAR", bytes({'R', 'a', 'r', '!', 0x1A, 0x07, 0x00}), "application/vnd.rar"},
      {"RAR 5", bytes({'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00}), "application/vnd.rar"},
      {"gzip", bytes({0x1F, 0x8B, 0x08}), "application/gzip"},
      {"bzip2", "BZh9", "application/x-bzip2"},
      {"7-Zip", bytes({'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}), "application/x-7z-compressed"},
      {"xz", bytes({0xFD, '7', 'z', 'X', 'Z', 0x00}), "application/x-xz"},
      {"empty ZIP", bytes({'P', 'K', 0x05, 0x06}), "application/zip"},
      {"Flash", "FWS", "application/x-shockwave-flash"},
      {"compressed Flash", "CWS", "application/x-shockwave-flash"},
      {"RTF", "{\\rtf1", "application/rtf"},
      {"Embedded OpenType", at(34, "LP", at(8, bytes({0x01, 0x00, 0x02}))), "application/vnd.ms-fontobject"},
      {"SQLite", std::string("SQLite format 3", 16), "application/vnd.sqlite3"},
      {"NES ROM", bytes({'N', 'E', 'S', 0x1A}), "application/x-nintendo-nes-rom"},
      {"Chrome extension", "Cr24", "application/x-google-chrome-extension"},
      {"Cabinet", "MSCF", "application/vnd.ms-cab-compressed"},
      {"compress", bytes({0x1F, 0x9D}), "application/x-compress"},
      {"lzip", "LZIP", "application/x-lzip"},
      {"RPM", bytes({0xED, 0xAB, 0xEE, 0xDB}), "application/x-rpm"},
      {"DICOM", at(128, "DICM"), "application/dicom"},
      {"Zstandard", bytes({0x28, 0xB5, 0x2F, 0xFD}), "application/zstd"},
      {"cpio", "070701", "application/x-cpio"},
      {"plain text", "hello", std::nullopt},
      {"JSON", "[{\"weights\":[]}]", std::nullopt},
      {"stylesheet", ".a { color: red; }", std::nullopt},
  });
}

}  // namespace
}  // namespace ulmix
