/*
 * Builds the parameter texts for an installer executable and for msiexec, together with the
 * quoting and splitting rules each program applies. The builders quote host arguments so that the
 * matching splitter gives them back whole. install_update then splits these texts again before it
 * starts the installer.
 */
#include "core/update/installer_command.h"

namespace ulmix::update {
namespace {

// Any value other than basic_ui and quiet falls through to the passive switches.
std::vector<std::string_view> executable_switches(InstallMode mode) {
  switch (mode) {
    case InstallMode::basic_ui:
      return {};
    case InstallMode::quiet:
      return {"/S", "/R", "/NS"};
    case InstallMode::passive:
      break;
  }
  return {"/P", "/R", "/NS"};
}

// Same fallback as executable_switches: anything not listed gives "/passive".
std::string_view windows_installer_switch(InstallMode mode) {
  switch (mode) {
    case InstallMode::basic_ui:
      return "/qb+";
    case InstallMode::quiet:
      return "/quiet";
    case InstallMode::passive:
      break;
  }
  return "/passive";
}

// A space goes only between words, so "" plus "/i" gives "/i" and "/i" plus "/x" gives "/i /x".
void append_word(std::string& text, std::string_view word) {
  if (!text.empty()) text += ' ';
  text += word;
}

// Walks the matches left to right; when find returns npos, substr takes the rest of the text. For
// example, a"b with " turned into "" gives a""b.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  std::size_t start = 0;
  while (true) {
    std::size_t found = text.find(from, start);
    result += text.substr(start, found - start);
    if (found == std::string_view::npos) return result;
    result += to;
    start = found + from.size();
  }
}

// Only space and tab separate arguments; a newline stays inside an argument.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The arguments of a parameter text: runs of spaces and tabs outside quotes
// separate them; `read_argument` reads one from a character that is not
// blank up to where it ends, and leaves `at` there.
template <typename ReadArgument>
std::vector<std::string> split_arguments(std::string_view text, ReadArgument read_argument) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && is_blank(text[at])) ++at;
    // Blanks at the end of the text end the loop here, so they never give an empty argument; an
    // empty text gives no arguments at all.
    if (at >= text.size()) return arguments;
    arguments.push_back(read_argument(text, at));
  }
}

}  // namespace

std::string quote_windows_argument(std::string_view argument) {
  // An empty argument is still quoted, as "", so that it survives the split as an argument of its
  // own.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are doubled, and one more escapes the quote: a\"b is written as
      // "a\\\"b".
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::vector<std::string> split_windows_parameters(std::string_view parameters) {
  // Example: "a b" c\\\"d splits into [a b] and [c\"d]; the three backslashes give one backslash
  // and a literal quote.
  return split_arguments(parameters, [](std::string_view text, std::size_t& i) {
    std::string argument;
    bool quoted = false;
    while (i < text.size() && (quoted || !is_blank(text[i]))) {
      std::size_t backslashes = 0;
      while (i < text.size() && text[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < text.size() && text[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
        } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
          argument += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
        continue;
      }
      argument.append(backslashes, '\\');
      // Checked again because the run of backslashes may have reached the end of the text or a
      // blank outside quotes.
      if (i < text.size() && (quoted || !is_blank(text[i]))) argument += text[i++];
    }
    return argument;
  });
}

std::vector<std::string> split_msiexec_parameters(std::string_view parameters) {
  // Example: /i "C:\x y\p.msi" gives [/i] and [C:\x y\p.msi]; the backslashes pass through
  // unchanged.
  return split_arguments(parameters, [](std::string_view text, std::size_t& i) {
    std::string argument;
    bool quoted = false;
    for (; i < text.size() && (quoted || !is_blank(text[i])); ++i) {
      if (text[i] != '"') {
        argument += text[i];
      } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        argument += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    }
    return argument;
  });
}

std::string escape_launch_argument(std::string_view argument) {
  if (argument.empty()) return "\"\"\"\"";
  // Only spaces and double quotes trigger quoting; a tab leaves the argument as it is.
  if (argument.find_first_of(" \"") == std::string_view::npos) return std::string(argument);
  // Inside the LAUNCHAPPARGS value, msiexec turns each pair of quotes back into one, so four
  // quotes come out as two and the outer pairs come out as one.
  std::string text = replace_all(argument, "\"", "\"\"\"\"");
  std::size_t equals = text.find('=');
  // The "=" is looked for after the quotes are expanded; when the argument starts with "-", only
  // the text after the first "=" is wrapped.
  if (text.starts_with('-') && equals != std::string::npos) {
    return text.substr(0, equals) + "=\"\"" + text.substr(equals + 1) + "\"\"";
  }
  return "\"\"" + text + "\"\"";
}

// Example: passive, host [a b], installer [/D=x] gives /P /R /NS /UPDATE /ARGS "a b" /D=x;
// installer arguments go in unquoted and may hold several words.
std::string executable_parameters(InstallMode mode, const std::vector<std::string>& host_arguments,
                                  const std::vector<std::string>& installer_args) {
  std::string text;
  for (std::string_view word : executable_switches(mode)) append_word(text, word);
  append_word(text, "/UPDATE");
  append_word(text, "/ARGS");
  for (const std::string& argument : host_arguments) append_word(text, quote_windows_argument(argument));
  for (const std::string& argument : installer_args) append_word(text, argument);
  return text;
}

std::string windows_installer_parameters(std::string_view package_path, InstallMode mode,
                                         const std::vector<std::string>& host_arguments,
                                         const std::vector<std::string>& installer_args) {
  // Example: C:\p.msi, passive, no arguments gives /i "C:\p.msi" /passive /promptrestart
  // AUTOLAUNCHAPP=True LAUNCHAPPARGS="".
  std::string text = "/i";
  append_word(text, "\"" + replace_all(package_path, "\"", "\"\"") + "\"");
  append_word(text, windows_installer_switch(mode));
  append_word(text, "/promptrestart");
  for (const std::string& argument : installer_args) append_word(text, argument);
  append_word(text, "AUTOLAUNCHAPP=True");
  std::string launch_arguments;
  for (const std::string& argument : host_arguments) {
    append_word(launch_arguments, escape_launch_argument(argument));
  }
  append_word(text, "LAUNCHAPPARGS=\"" + launch_arguments + "\"");
  return text;
}

std::string elevated_task_name(std::string_view executable_file_name) {
  // Every ".exe" is removed, not only the suffix, and the match is case-sensitive: "a.exe.exe"
  // gives "a", while "A.EXE" stays as it is.
  return "Update " + replace_all(executable_file_name, ".exe", "") + " - Skip UAC";
}

}  // namespace ulmix::update
