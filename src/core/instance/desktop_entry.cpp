#include "core/instance/desktop_entry.h"

namespace ulmix {

std::string desktop_exec_program(std::string_view executable_path) {
  // Quoted only when a reserved character asks for it: some launchers (the
  // generic mode of xdg-open) take the first word of Exec as it stands.
  constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
  if (executable_path.find_first_of(reserved) == std::string_view::npos) {
    std::string plain;
    for (char c : executable_path) {
      if (c == '%') plain += '%';
      plain += c;
    }
    return plain;
  }
  std::string out = "\"";
  for (char c : executable_path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

std::string desktop_string_value(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  // A leading space would be trimmed by readers.
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

std::string scheme_desktop_entry(const SchemeDesktopEntry& entry) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=Ulmix\n";
  text += "Comment=" + desktop_string_value(entry.description) + "\n";
  text += "Exec=" + desktop_string_value(desktop_exec_program(entry.executable_path) + " %u") + "\n";
  text += "Icon=" + desktop_string_value(entry.icon_path) + "\n";
  text += "Terminal=false\n";
  text += "NoDisplay=true\n";
  text += "MimeType=x-scheme-handler/" + desktop_string_value(entry.scheme) + ";\n";
  return text;
}

}  // namespace ulmix
