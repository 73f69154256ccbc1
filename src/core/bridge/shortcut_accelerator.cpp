/*
 * Converts a page's shortcut text into desktop accelerator text. The shortcut is split at each
 * '+', and every part is lowercased and trimmed of spaces. Every part except the last must name a
 * modifier from the modifiers table. The last part must be a key, either a single letter or digit,
 * a name from the keys table, or F1 to F24. The modifiers are then written in modifier_order,
 * whatever order the page used, and a modifier that appears more than once is written once.
 */
#include "core/bridge/shortcut_accelerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <vector>

#include "core/util/ascii.h"

namespace ulmix {
namespace {

using namespace std::string_view_literals;

// Maps a lowercase page name to the name the desktop uses.
struct Name {
  std::string_view page;
  std::string_view desktop;
};

// In the order the accelerator writes them.
constexpr std::array modifiers{
    Name{"shift", "<Shift>"},           Name{"control", "<Control>"},
    Name{"ctrl", "<Control>"},          Name{"commandorcontrol", "<Control>"},
    Name{"cmdorctrl", "<Control>"},     Name{"cmdorcontrol", "<Control>"},
    Name{"commandorctrl", "<Control>"}, Name{"alt", "<Alt>"},
    Name{"option", "<Alt>"},            Name{"altgr", "<Mod5>"},
    Name{"super", "<Super>"},           Name{"meta", "<Super>"},
    Name{"cmd", "<Super>"},             Name{"command", "<Super>"},
};
// The order in which held modifiers are written, so "Shift+Ctrl+K" and "Ctrl+Shift+K" give the
// same accelerator.
constexpr std::array modifier_order{"<Shift>"sv, "<Control>"sv, "<Alt>"sv, "<Mod5>"sv, "<Super>"sv};

// Page names are lowercase because every part is lowercased before lookup. "+" is listed as "plus"
// because a literal '+' would be taken as a separator.
constexpr std::array keys{
    Name{"space", "space"},       Name{"tab", "Tab"},           Name{"enter", "Return"},
    Name{"return", "Return"},     Name{"escape", "Escape"},     Name{"esc", "Escape"},
    Name{"backspace", "BackSpace"}, Name{"delete", "Delete"},   Name{"insert", "Insert"},
    Name{"home", "Home"},         Name{"end", "End"},           Name{"pageup", "Page_Up"},
    Name{"pagedown", "Page_Down"}, Name{"up", "Up"},            Name{"down", "Down"},
    Name{"left", "Left"},         Name{"right", "Right"},       Name{"plus", "plus"},
    Name{"printscreen", "Print"}, Name{",", "comma"},           Name{".", "period"},
    Name{"-", "minus"},           Name{"=", "equal"},           Name{"/", "slash"},
    Name{";", "semicolon"},       Name{"'", "apostrophe"},      Name{"[", "bracketleft"},
    Name{"]", "bracketright"},    Name{"\\", "backslash"},      Name{"`", "grave"},
};

// A linear search for an exact match; the first matching entry is returned.
const Name* find(std::span<const Name> names, std::string_view page) {
  for (const Name& name : names) {
    if (name.page == page) return &name;
  }
  return nullptr;
}

std::optional<std::string> key_name(const std::string& key) {
  // A single ASCII letter or digit is passed through as it is, already lowercased by the caller.
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) return key;
  if (const Name* named = find(keys, key)) return std::string(named->desktop);
  // Function keys: the part after 'f' must be one or two digits without a leading zero, which also
  // keeps stoi within range. "f12" gives "F12", while "f05", "f25" and "f100" are unknown keys.
  if (key.size() >= 2 && key[0] == 'f') {
    const std::string digits = key.substr(1);
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
        digits.size() <= 2 && digits[0] != '0') {
      const int number = std::stoi(digits);
      if (number <= 24) return "F" + digits;
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> shortcut_accelerator(std::string_view shortcut) {
  auto invalid = [&](std::string_view why) {
    return Error{"invalid shortcut `" + std::string(shortcut) + "`: " + std::string(why)};
  };
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The split keeps empty pieces: "Ctrl+" gives "ctrl" and "", and "Ctrl++" gives an empty middle
  // part. The empty-part check below rejects both.
  while (true) {
    std::size_t end = shortcut.find('+', start);
    if (end == std::string_view::npos) {
      parts.push_back(to_lower_ascii(shortcut.substr(start)));
      break;
    }
    parts.push_back(to_lower_ascii(shortcut.substr(start, end - start)));
    start = end + 1;
  }
  for (std::string& part : parts) {
    // Only spaces are trimmed, so "Ctrl + K" is accepted.
    part = std::string(trim(part, " "));
    if (part.empty()) return invalid("an empty part");
  }
  std::vector<std::string_view> held;
  // Every part except the last must be a modifier; a single-part shortcut skips this loop.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const Name* modifier = find(modifiers, parts[i]);
    if (!modifier) return invalid("`" + parts[i] + "` is not a modifier");
    held.push_back(modifier->desktop);
  }
  // A shortcut that ends in a modifier, such as "Ctrl+Shift" or a lone "Alt", fails here before
  // the key lookup.
  if (find(modifiers, parts.back())) return invalid("no key after the modifiers");
  auto key = key_name(parts.back());
  if (!key) return invalid("unknown key `" + parts.back() + "`");
  std::string accelerator;
  // Iterating modifier_order rather than held fixes the output order and writes a repeated
  // modifier only once.
  for (std::string_view modifier : modifier_order) {
    if (std::find(held.begin(), held.end(), modifier) != held.end()) accelerator += modifier;
  }
  return accelerator + *key;
}

}  // namespace ulmix
