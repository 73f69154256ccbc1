#pragma once
// The installers' parameter texts, built exactly as a Windows installer
// expects them, and the rules that quote and split them: the Windows
// command-line rules for an installer executable, msiexec's own for Windows
// Installer.

#include <string>
#include <string_view>
#include <vector>

#include "core/config/host_config.h"

namespace ulmix::update {

// An argument that is not empty and holds no space, tab or double quote stays
// as it is; any other is put in double quotes, each double quote inside gets
// a backslash, and each run of backslashes before a double quote or before the
// closing quote is doubled.
std::string quote_windows_argument(std::string_view argument);

// A parameter text split into arguments as the Microsoft C runtime splits a
// command line (without a program name at its start): spaces and tabs
// separate; double quotes group; 2n backslashes before a double quote give n
// and the quote groups, 2n+1 give n and a literal quote; two double quotes
// inside a group give one literal quote.
std::vector<std::string> split_windows_parameters(std::string_view parameters);

// A Windows Installer parameter text split into arguments as msiexec reads
// its own command line: spaces and tabs separate; a double quote opens or
// closes a quoted run, inside which two double quotes are one literal quote;
// a backslash is an ordinary character.
std::vector<std::string> split_msiexec_parameters(std::string_view parameters);

// One host argument inside LAUNCHAPPARGS: empty gives """"; one without space
// and double quote stays; any other has each double quote made four and is
// wrapped in two double quotes on each side, after the first "=" when it
// begins with "-" (--x=a b gives --x=""a b"").
std::string escape_launch_argument(std::string_view argument);

// The mode's switches ("/P /R /NS" when passive, none for the basic
// interface), "/UPDATE /ARGS", the quoted host arguments, then the installer
// arguments as they are.
std::string executable_parameters(InstallMode mode, const std::vector<std::string>& host_arguments,
                                  const std::vector<std::string>& installer_args);

// "/i", the quoted package path (a double quote in it doubled, so that
// msiexec reads it back whole), the mode's switch, "/promptrestart", the
// installer arguments, "AUTOLAUNCHAPP=True" and LAUNCHAPPARGS="...".
std::string windows_installer_parameters(std::string_view package_path, InstallMode mode,
                                         const std::vector<std::string>& host_arguments,
                                         const std::vector<std::string>& installer_args);

// "Update " + the executable's file name without any ".exe" + " - Skip UAC".
std::string elevated_task_name(std::string_view executable_file_name);

}  // namespace ulmix::update
