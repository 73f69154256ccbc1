#pragma once
// The desktop entry that registers the URL scheme for the current user:
// the system starts the executable with the link when one is opened.

#include <string>
#include <string_view>

namespace ulmix {

struct SchemeDesktopEntry {
  std::string scheme;           // "ulmix"
  std::string description;      // "URL:" and the instance identifier
  std::string executable_path;  // resolved, UTF-8
  std::string icon_path;        // the PNG written beside the entry
};

// The executable as the first word of an Exec line: quoted when it holds a
// reserved character, with the characters that stay special inside quotes
// escaped, and "%" doubled so that no part of the path reads as a field code.
std::string desktop_exec_program(std::string_view executable_path);

// A value as the desktop-entry "string" type stores it: backslash, line
// breaks and tabs written as escapes, so that the value keeps to one line.
std::string desktop_string_value(std::string_view value);

// The whole file: an application that handles "x-scheme-handler/<scheme>",
// started with the link as its one argument.
std::string scheme_desktop_entry(const SchemeDesktopEntry& entry);

}  // namespace ulmix
