/*
 * Guesses a media type from a body's leading bytes by trying a fixed list of signatures in order
 * and returning the first one that matches. Small readers check bounds and compare text or bytes
 * at fixed offsets. A few probes walk further into a structure: the ftyp box of ISO base media
 * files, the local headers of a ZIP archive, the first sector of an OLE compound file and the EBML
 * header. Each signature pairs a media type with a captureless test, and the table's order is its
 * priority: narrower tests sit above the broader ones they overlap, and the text formats come
 * last. Nothing is kept between calls.
 */
#include "core/assets/content_signature.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace ulmix {
namespace {

using Bytes = std::string_view;

// Goes through unsigned char so that a byte such as 0xFF reads as 255, not as a negative char, and
// compares equal to the unsigned values in the tables. There is no bounds check, so callers test
// the size first.
constexpr unsigned byte_at(Bytes b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

constexpr bool text_at(Bytes b, std::size_t offset, std::string_view magic) {
  // The size test runs first so that substr never gets an offset past the end. For example, a body
  // "%PD" tested against "%PDF" at 0 fails here.
  return b.size() >= offset + magic.size() && b.substr(offset, magic.size()) == magic;
}

constexpr bool bytes_at(Bytes b, std::size_t offset, std::initializer_list<unsigned> magic) {
  // The same bounds rule as text_at, which keeps every byte_at call in the loop below inside the
  // body.
  if (b.size() < offset + magic.size()) return false;
  std::size_t i = offset;
  for (const unsigned m : magic) {
    if (byte_at(b, i++) != m) return false;
  }
  return true;
}

// Big-endian and unchecked, so the caller must know that four bytes exist at offset. Bytes 00 00
// 00 20 give 32.
constexpr std::uint32_t be32(Bytes b, std::size_t offset) {
  return std::uint32_t{byte_at(b, offset)} << 24 | std::uint32_t{byte_at(b, offset + 1)} << 16 |
         std::uint32_t{byte_at(b, offset + 2)} << 8 | std::uint32_t{byte_at(b, offset + 3)};
}

// Little-endian and unchecked, like be32. Bytes 1E 00 give 30.
constexpr std::uint32_t le16(Bytes b, std::size_t offset) {
  return std::uint32_t{byte_at(b, offset)} | std::uint32_t{byte_at(b, offset + 1)} << 8;
}

constexpr std::uint32_t le32(Bytes b, std::size_t offset) {
  // Two little-endian halves, low half first, so bytes 01 02 03 04 give 0x04030201.
  return le16(b, offset) | le16(b, offset + 2) << 16;
}

constexpr bool one_of(std::string_view value, std::initializer_list<std::string_view> choices) {
  return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// ISO base media files (MP4, QuickTime, HEIF, AVIF ...) open with an "ftyp"
// box: its major brand at 8, compatible brands from 16 to the box's end.
constexpr std::string_view major_brand(Bytes b) {
  // The size test makes the four-byte slice at 8 complete. An empty result means there is no ftyp
  // box, and because no brand list below holds an empty string, one_of never matches it.
  if (b.size() < 12 || !text_at(b, 4, "ftyp")) return {};
  return b.substr(8, 4);
}

constexpr bool has_compatible_brand(Bytes b, std::initializer_list<std::string_view> brands) {
  // A non-empty major brand also guarantees at least 12 bytes, so be32 at 0 stays in range.
  if (major_brand(b).empty()) return false;
  // The box's declared size is clamped to the body. With a size of 32, the loop checks the slots
  // at 16, 20, 24 and 28; with a declared size under 20, it checks none.
  const std::size_t end = std::min<std::size_t>(be32(b, 0), b.size());
  for (std::size_t at = 16; at + 4 <= end; at += 4) {
    if (one_of(b.substr(at, 4), brands)) return true;
  }
  return false;
}

constexpr bool is_zip(Bytes b) { return bytes_at(b, 0, {'P', 'K', 0x03, 0x04}); }

// EPUB, OpenDocument and OpenRaster files store an uncompressed "mimetype"
// entry first, so its name and content sit at fixed offsets.
constexpr bool zip_with_mimetype(Bytes b, std::string_view mimetype) {
  // A ZIP local header is 30 bytes long, so the first entry's name starts at 30. "mimetype" is
  // eight bytes, so the stored content is read at 38, which holds only when that entry has no
  // extra field. The media type is compared as a prefix of what follows.
  return is_zip(b) && text_at(b, 30, "mimetype") && text_at(b, 38, mimetype);
}

// Office Open XML: the first local entry whose name starts with the part's
// folder tells the document kind.
constexpr bool ooxml_with_folder(Bytes b, std::string_view folder) {
  std::size_t at = 0;
  // Walks consecutive local headers while a whole 30-byte header carrying the signature is
  // present. Anything else, such as the central directory or a truncated body, ends the walk with
  // false.
  while (b.size() >= at + 30 && bytes_at(b, at, {'P', 'K', 0x03, 0x04})) {
    const std::size_t name_length = le16(b, at + 26);
    const std::size_t extra_length = le16(b, at + 28);
    // The header's fields at 26, 28 and 18 hold the name length, the extra-field length and the
    // stored data size, which together give the distance to the next header.
    const std::size_t data_length = le32(b, at + 18);
    // The name is clamped to the bytes present, so a truncated header still yields a prefix
    // instead of reading past the end.
    const Bytes name = b.substr(at + 30, std::min(name_length, b.size() - at - 30));
    for (const std::string_view part : {"word/", "xl/", "ppt/"}) {
      // Only the first entry under any of the three folders decides. An "xl/" entry met before any
      // "word/" one makes the "word/" test false rather than searching on. Entries outside these
      // folders are skipped.
      if (name.starts_with(part)) return part == folder;
    }
    // With flag bit 0x08 set and a zero size, the size is stored after the data, so the next
    // header's position is unknown and the walk gives up.
    const bool sizes_follow_data = (le16(b, at + 6) & 0x08) != 0 && data_length == 0;
    if (sizes_follow_data) return false;
    // Example: a name of 19 bytes, no extra field and 1000 bytes of data move at from 0 to 1049.
    at += 30 + name_length + extra_length + data_length;
  }
  return false;
}

constexpr bool is_ole(Bytes b) {
  return bytes_at(b, 0, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1});
}

// Office 97-2003 files are OLE compound files told apart by the record that
// opens their first sector, at 512.
constexpr bool ole_sector_mark(Bytes b, std::initializer_list<unsigned> mark) {
  // The mark must fit inside the body, so a body shorter than 512 bytes plus the mark never
  // matches.
  return is_ole(b) && bytes_at(b, 512, mark);
}

constexpr bool ole_excel(Bytes b) {
  if (ole_sector_mark(b, {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00}) ||
      ole_sector_mark(b, {0xFD, 0xFF, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x00})) {
    return true;
  }
  // The four-byte mark only guarantees 516 bytes. The explicit 518 keeps the two unchecked reads
  // at 516 and 517 in range.
  if (!ole_sector_mark(b, {0xFD, 0xFF, 0xFF, 0xFF}) || b.size() < 518) return false;
  const unsigned kind = byte_at(b, 516);
  const unsigned page = byte_at(b, 517);
  // Both bytes must be among the listed values. Kind 0x10 with page 0x01, for instance, is not
  // reported as Excel.
  return (page == 0x00 || page == 0x02) &&
         (kind == 0x10 || kind == 0x1F || kind == 0x22 || kind == 0x23 || kind == 0x28 || kind == 0x29);
}

constexpr bool ole_powerpoint(Bytes b) {
  return ole_sector_mark(b, {0x00, 0x6E, 0x1E, 0xF0}) || ole_sector_mark(b, {0x0F, 0x00, 0xE8, 0x03}) ||
         ole_sector_mark(b, {0xA0, 0x46, 0x1D, 0xF0}) ||
         ole_sector_mark(b, {0xFD, 0xFF, 0xFF, 0xFF, 0x0E, 0x00, 0x00, 0x00}) ||
         ole_sector_mark(b, {0xFD, 0xFF, 0xFF, 0xFF, 0x1C, 0x00, 0x00, 0x00}) ||
         ole_sector_mark(b, {0xFD, 0xFF, 0xFF, 0xFF, 0x43, 0x00, 0x00, 0x00});
}

// Matroska and WebM share the EBML header and differ in its DocType element
// (ID 42 82, a one-byte size, the name), which comes within the first bytes.
constexpr bool ebml_doc_type(Bytes b, std::string_view doc_type) {
  if (!bytes_at(b, 0, {0x1A, 0x45, 0xDF, 0xA3})) return false;
  // Only the first 4096 bytes are searched, so a large body costs a bounded scan, and a DocType
  // placed later is not found.
  const Bytes head = b.substr(0, std::min<std::size_t>(b.size(), 4096));
  // The bound keeps the whole name in range after the two ID bytes and the size byte at at+2,
  // which is not checked. For "webm", at must satisfy at + 7 <= head.size().
  for (std::size_t at = 4; at + 3 + doc_type.size() <= head.size(); ++at) {
    if (bytes_at(head, at, {0x42, 0x82}) && text_at(head, at + 3, doc_type)) return true;
  }
  return false;
}

constexpr bool is_tiff(Bytes b) {
  return bytes_at(b, 0, {'I', 'I', 0x2A, 0x00}) || bytes_at(b, 0, {'M', 'M', 0x00, 0x2A});
}

constexpr bool is_riff(Bytes b, std::string_view form) { return text_at(b, 0, "RIFF") && text_at(b, 8, form); }

constexpr bool is_html(Bytes b) {
  std::size_t at = 0;
  // Only tab, newline, form feed, carriage return and space are skipped before the tags are
  // compared.
  while (at < b.size() && (b[at] == '\t' || b[at] == '\n' || b[at] == '\f' || b[at] == '\r' || b[at] == ' ')) {
    ++at;
  }
  const Bytes rest = b.substr(at);
  constexpr std::array<std::string_view, 17> tags{
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",    "<DIV",  "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",     "<BODY",   "<BR",    "<P",    "<!--"};
  for (const std::string_view tag : tags) {
    // A tag needs at least one byte after it, since that byte is checked below. A body that is
    // exactly "<HTML" therefore fails.
    if (rest.size() <= tag.size()) continue;
    // Only the body's byte is upper-cased, since every tag is written in upper case; "<html" and
    // "<HtMl" both match "<HTML".
    const bool same = std::equal(tag.begin(), tag.end(), rest.begin(), [](char t, char r) {
      return t == ((r >= 'a' && r <= 'z') ? static_cast<char>(r - 'a' + 'A') : r);
    });
    const char after = rest[tag.size()];
    // The following byte must be a space or '>'. This stops "<A" from matching "<ABBR" and "<B"
    // from matching "<BODY>", which its own tag catches later. Example: "  <body>" matches "<BODY"
    // with '>' after it.
    if (same && (after == ' ' || after == '>')) return true;
  }
  return false;
}

struct Signature {
  std::string_view media_type;
  // A plain function pointer, so the captureless lambdas below convert to it and the table can be
  // constexpr.
  bool (*test)(Bytes);
};

// Shared by more than one entry below.
constexpr std::string_view portable_executable = "application/vnd.microsoft.portable-executable";
constexpr std::string_view epub = "application/epub+zip";

// Array order is the matching priority, because detection stops at the first true test; a test
// must stay above any broader one it overlaps. The size 92 must equal the number of entries
// listed.
constexpr std::array<Signature, 92> signatures{{
    // Programs and object files.
    {"application/wasm", [](Bytes b) { return bytes_at(b, 0, {0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00}); }},
    {"application/x-executable", [](Bytes b) { return bytes_at(b, 0, {0x7F, 'E', 'L', 'F'}); }},
    {portable_executable, [](Bytes b) { return text_at(b, 0, "MZ"); }},
    {portable_executable, [](Bytes b) { return text_at(b, 0, "MZ"); }},
    {"application/java",
     [](Bytes b) { return bytes_at(b, 0, {0xCA, 0xFE, 0xBA, 0xBE}) && b.size() >= 8 && be32(b, 4) >= 45; }},
    {"application/x-llvm", [](Bytes b) { return text_at(b, 0, "BC"); }},
    {"application/x-mach-binary",
     [](Bytes b) {
       // The last pattern is the same four bytes that the application/java entry above tests. A
       // body reaches this entry with them only when its big-endian word at 4 is under 45, or when
       // it has fewer than 8 bytes.
       return bytes_at(b, 0, {0xFE, 0xED, 0xFA, 0xCE}) || bytes_at(b, 0, {0xFE, 0xED, 0xFA, 0xCF}) ||
              bytes_at(b, 0, {0xCE, 0xFA, 0xED, 0xFE}) || bytes_at(b, 0, {0xCF, 0xFA, 0xED, 0xFE}) ||
              bytes_at(b, 0, {0xCA, 0xFE, 0xBA, 0xBE});
     }},
    {"application/vnd.android.dex", [](Bytes b) { return text_at(b, 0, "dex\n") && bytes_at(b, 7, {0x00}); }},
    {"application/vnd.android.dey", [](Bytes b) { return text_at(b, 0, "dey\n") && bytes_at(b, 7, {0x00}); }},
    {"application/x-x509-ca-cert", [](Bytes b) { return bytes_at(b, 0, {0x30, 0x82}) && bytes_at(b, 4, {0x30, 0x82}); }},
    {"application/x-pem-file", [](Bytes b) { return text_at(b, 0, "-----BEGIN CERTIFICATE-----"); }},
    {"application/x-executable",
     [](Bytes b) {
       // The size test asks for a third byte although each pattern is two bytes long, so a
       // two-byte body never matches.
       return b.size() >= 3 && (bytes_at(b, 0, {0x00, 0x02}) || bytes_at(b, 0, {'L', 0x01}) ||
                                bytes_at(b, 0, {'d', 0x86}));
     }},

    // Electronic books.
    {epub, [](Bytes b) { return zip_with_mimetype(b, "application/epub+zip"); }},
    {"application/x-mobipocket-ebook", [](Bytes b) { return text_at(b, 60, "BOOKMOBI"); }},

    // Images.
    {"image/jpeg", [](Bytes b) { return bytes_at(b, 0, {0xFF, 0xD8, 0xFF}); }},
    {"image/jp2",
     [](Bytes b) { return bytes_at(b, 0, {0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}); }},
    {"image/png", [](Bytes b) { return bytes_at(b, 0, {0x89, 'P', 'N', 'G'}); }},
    {"image/gif", [](Bytes b) { return text_at(b, 0, "GIF87a") || text_at(b, 0, "GIF89a"); }},
    {"image/webp", [](Bytes b) { return is_riff(b, "WEBP"); }},
    {"image/x-canon-cr2", [](Bytes b) { return is_tiff(b) && text_at(b, 8, "CR"); }},
    {"image/tiff", [](Bytes b) { return is_tiff(b); }},
    {"image/bmp", [](Bytes b) { return text_at(b, 0, "BM"); }},
    {"image/vnd.ms-photo", [](Bytes b) { return bytes_at(b, 0, {'I', 'I', 0xBC}); }},
    {"image/vnd.adobe.photoshop", [](Bytes b) { return text_at(b, 0, "8BPS"); }},
    {"image/vnd.microsoft.icon", [](Bytes b) { return bytes_at(b, 0, {0x00, 0x00, 0x01, 0x00}); }},
    {"image/heif",
     [](Bytes b) {
       // A brand in this first list decides on its own. "mif1" and "msf1" are shared with AVIF and
       // are settled by the compatible brands.
       const std::string_view brand = major_brand(b);
       if (one_of(brand, {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"})) return true;
       // Example: major brand "mif1" with compatible brand "avif" fails here and is taken by the
       // image/avif entry next; with only "heic" compatible, it is HEIF.
       return one_of(brand, {"mif1", "msf1"}) && !has_compatible_brand(b, {"avif", "avis"});
     }},
    {"image/avif",
     [](Bytes b) {
       const std::string_view brand = major_brand(b);
       // The mirror of the HEIF test, so any one ftyp box is claimed by at most one of the two
       // entries.
       return one_of(brand, {"avif", "avis"}) ||
              (one_of(brand, {"mif1", "msf1"}) && has_compatible_brand(b, {"avif", "avis"}));
     }},
    {"image/jxl",
     [](Bytes b) {
       // The twelve-byte form differs from the image/jp2 pattern above only in the letters at 4 to
       // 6, so the two never overlap.
       return bytes_at(b, 0, {0xFF, 0x0A}) ||
              bytes_at(b, 0, {0x00, 0x00, 0x00, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A});
     }},
    {"image/openraster", [](Bytes b) { return zip_with_mimetype(b, "image/openraster"); }},

    // Video.
    {"video/mp4",
     [](Bytes b) {
       // Only the major brand is compared, and case matters, so both spellings are listed. "M4V ",
       // "M4A " and "qt  " fall through to the entries below.
       return one_of(major_brand(b), {"isom", "iso2", "iso3", "iso4", "iso5", "iso6", "mp41", "mp42", "avc1",
                                      "dash", "mmp4", "mp71", "MSNV", "msnv", "NDAS", "ndas", "NDSC", "ndsc",
                                      "NDSH", "ndsh", "NDSM", "ndsm", "NDSP", "ndsp", "NDSS", "ndss", "NDXC",
                                      "ndxc", "NDXH", "ndxh", "NDXM", "ndxm", "NDXP", "ndxp", "NDXS", "ndxs",
                                      "F4V ", "F4P "});
     }},
    {"video/x-m4v", [](Bytes b) { return one_of(major_brand(b), {"M4V ", "M4VH", "M4VP"}); }},
    {"video/x-matroska", [](Bytes b) { return ebml_doc_type(b, "matroska"); }},
    {"video/webm", [](Bytes b) { return ebml_doc_type(b, "webm"); }},
    {"video/quicktime",
     [](Bytes b) { return major_brand(b) == "qt  " || text_at(b, 4, "moov") || text_at(b, 4, "mdat"); }},
    {"video/x-msvideo", [](Bytes b) { return is_riff(b, "AVI "); }},
    {"video/x-ms-wmv",
     [](Bytes b) {
       return bytes_at(b, 0, {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62,
                              0xCE, 0x6C});
     }},
    {"video/mpeg",
     [](Bytes b) { return bytes_at(b, 0, {0x00, 0x00, 0x01, 0xBA}) || bytes_at(b, 0, {0x00, 0x00, 0x01, 0xB3}); }},
    {"video/x-flv", [](Bytes b) { return bytes_at(b, 0, {'F', 'L', 'V', 0x01}); }},

    // Audio.
    {"audio/midi", [](Bytes b) { return text_at(b, 0, "MThd"); }},
    {"audio/mpeg",
     [](Bytes b) { return b.size() >= 3 && (bytes_at(b, 0, {0xFF, 0xFB}) || text_at(b, 0, "ID3")); }},
    {"audio/mp4", [](Bytes b) { return major_brand(b) == "M4A "; }},
    {"audio/opus", [](Bytes b) { return text_at(b, 0, "OggS") && text_at(b, 28, "OpusHead"); }},
    {"audio/ogg", [](Bytes b) { return text_at(b, 0, "OggS"); }},
    {"audio/x-flac", [](Bytes b) { return text_at(b, 0, "fLaC"); }},
    {"audio/x-wav", [](Bytes b) { return is_riff(b, "WAVE"); }},
    {"audio/amr", [](Bytes b) { return text_at(b, 0, "#!AMR\n"); }},
    {"audio/aac", [](Bytes b) { return bytes_at(b, 0, {0xFF, 0xF1}) || bytes_at(b, 0, {0xFF, 0xF9}); }},
    {"audio/x-aiff", [](Bytes b) { return text_at(b, 0, "FORM") && (text_at(b, 8, "AIFF") || text_at(b, 8, "AIFC")); }},
    {"audio/x-dsf", [](Bytes b) { return text_at(b, 0, "DSD "); }},
    {"audio/x-ape", [](Bytes b) { return text_at(b, 0, "MAC "); }},

    // Fonts.
    {"application/font-woff", [](Bytes b) { return text_at(b, 0, "wOFF"); }},
    {"application/font-woff", [](Bytes b) { return text_at(b, 0, "wOF2"); }},
    {"application/font-sfnt", [](Bytes b) { return bytes_at(b, 0, {0x00, 0x01, 0x00, 0x00, 0x00}); }},
    {"application/font-sfnt", [](Bytes b) { return bytes_at(b, 0, {'O', 'T', 'T', 'O', 0x00}); }},

    // Documents.
    {"application/msword", [](Bytes b) { return ole_sector_mark(b, {0xEC, 0xA5, 0xC1, 0x00}); }},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     [](Bytes b) { return ooxml_with_folder(b, "word/"); }},
    {"application/vnd.ms-excel", [](Bytes b) { return ole_excel(b); }},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     [](Bytes b) { return ooxml_with_folder(b, "xl/"); }},
    {"application/vnd.ms-powerpoint", [](Bytes b) { return ole_powerpoint(b); }},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
     [](Bytes b) { return ooxml_with_folder(b, "ppt/"); }},
    {"application/vnd.oasis.opendocument.text",
     [](Bytes b) { return zip_with_mimetype(b, "application/vnd.oasis.opendocument.text"); }},
    {"application/vnd.oasis.opendocument.spreadsheet",
     [](Bytes b) { return zip_with_mimetype(b, "application/vnd.oasis.opendocument.spreadsheet"); }},
    {"application/vnd.oasis.opendocument.presentation",
     [](Bytes b) { return zip_with_mimetype(b, "application/vnd.oasis.opendocument.presentation"); }},
    {epub, [](Bytes b) { return zip_with_mimetype(b, "application/epub+zip"); }},

    // Archives and compressed streams.
    {"application/zip",
     [](Bytes b) {
       // The broad ZIP test. EPUB, Office Open XML, OpenDocument and OpenRaster bodies have
       // already matched above, so they never reach it.
       return bytes_at(b, 0, {'P', 'K', 0x03, 0x04}) || bytes_at(b, 0, {'P', 'K', 0x05, 0x06}) ||
              bytes_at(b, 0, {'P', 'K', 0x07, 0x08});
     }},
    {"application/x-tar", [](Bytes b) { return text_at(b, 257, "ustar"); }},
    {"application/vnd.rar",
     [](Bytes b) {
       return bytes_at(b, 0, {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00}) ||
              bytes_at(b, 0, {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00});
     }},
    {"application/gzip", [](Bytes b) { return bytes_at(b, 0, {0x1F, 0x8B, 0x08}); }},
    {"application/x-bzip2", [](Bytes b) { return text_at(b, 0, "BZh"); }},
    {"application/x-7z-compressed", [](Bytes b) { return bytes_at(b, 0, {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}); }},
    {"application/x-xz", [](Bytes b) { return bytes_at(b, 0, {0xFD, '7', 'z', 'X', 'Z', 0x00}); }},

    // Other binary formats.
    {"application/pdf", [](Bytes b) { return text_at(b, 0, "%PDF"); }},
    {"application/x-shockwave-flash",
     [](Bytes b) { return text_at(b, 0, "FWS") || text_at(b, 0, "CWS") || text_at(b, 0, "ZWS"); }},
    {"application/rtf", [](Bytes b) { return text_at(b, 0, "{\\rtf"); }},
    {"application/vnd.ms-fontobject",
     [](Bytes b) {
       // "LP" at 34 and one of the three three-byte values at 8 must both hold.
       return text_at(b, 34, "LP") && (bytes_at(b, 8, {0x00, 0x00, 0x01}) || bytes_at(b, 8, {0x01, 0x00, 0x02}) ||
                                       bytes_at(b, 8, {0x02, 0x00, 0x02}));
     }},
    {"application/postscript", [](Bytes b) { return text_at(b, 0, "%!"); }},
    {"application/vnd.sqlite3", [](Bytes b) { return bytes_at(b, 0, {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r',
                                                                   'm', 'a', 't', ' ', '3', 0x00}); }},
    {"application/x-nintendo-nes-rom", [](Bytes b) { return bytes_at(b, 0, {'N', 'E', 'S', 0x1A}); }},
    {"application/x-google-chrome-extension", [](Bytes b) { return text_at(b, 0, "Cr24"); }},
    {"application/vnd.ms-cab-compressed", [](Bytes b) { return text_at(b, 0, "MSCF") || text_at(b, 0, "ISc("); }},
    {"application/vnd.debian.binary-package", [](Bytes b) { return text_at(b, 0, "!<arch>\ndebian-binary"); }},
    {"application/x-unix-archive", [](Bytes b) { return text_at(b, 0, "!<arch>\n"); }},
    {"application/x-compress", [](Bytes b) { return bytes_at(b, 0, {0x1F, 0x9D}) || bytes_at(b, 0, {0x1F, 0xA0}); }},
    {"application/x-lzip", [](Bytes b) { return text_at(b, 0, "LZIP"); }},
    {"application/x-rpm", [](Bytes b) { return bytes_at(b, 0, {0xED, 0xAB, 0xEE, 0xDB}); }},
    {"application/dicom", [](Bytes b) { return text_at(b, 128, "DICM"); }},
    {"application/zstd", [](Bytes b) { return bytes_at(b, 0, {0x28, 0xB5, 0x2F, 0xFD}); }},
    {"application/x-ole-storage", [](Bytes b) { return is_ole(b); }},
    {"application/x-cpio",
     [](Bytes b) {
       // Three six-character text openings, plus one two-byte pair accepted in both byte orders.
       return text_at(b, 0, "070707") || text_at(b, 0, "070701") || text_at(b, 0, "070702") ||
              bytes_at(b, 0, {0x71, 0xC7}) || bytes_at(b, 0, {0xC7, 0x71});
     }},

    // Text formats, last.
    {"text/html", [](Bytes b) { return is_html(b); }},
    {"text/xml", [](Bytes b) { return text_at(b, 0, "<?xml "); }},
    {"text/x-shellscript", [](Bytes b) { return b.size() >= 3 && text_at(b, 0, "#!"); }},
}};

// Checked at compile time. Slots beyond the listed entries would be value-initialized with a null
// test and an empty type, so this assertion stops the build rather than letting a null call happen
// at run time.
static_assert(std::all_of(signatures.begin(), signatures.end(),
                          [](const Signature& s) { return s.test != nullptr && !s.media_type.empty(); }));

}  // namespace

std::optional<std::string_view> detect_content_signature(std::string_view body) {
  for (const Signature& signature : signatures) {
    // Entries are tried in array order and the first true test wins. The returned view points into
    // string literals, so it stays valid for the whole run.
    if (signature.test(body)) return signature.media_type;
  }
  return std::nullopt;
}

}  // namespace ulmix
