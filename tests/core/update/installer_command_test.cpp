/*
 * Checks the Windows command-line helpers: quoting one argument, splitting parameter text by the C
 * runtime rules and by msiexec's rules, escaping host arguments into LAUNCHAPPARGS, and building
 * the parameters for an executable or a Windows installer package. The round-trip tests join and
 * split again, so quoter and splitters must stay in step.
 */
#include "core/update/installer_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulmix::update {
namespace {

using Words = std::vector<std::string>;

struct QuoteCase {
  std::string argument;
  std::string quoted;
};

TEST(QuoteWindowsArgument, QuotesOnlyWhatNeedsIt) {
  const QuoteCase cases[] = {
      {"ulmix://room/5", "ulmix://room/5"},
      {"back\\slash\\", "back\\slash\\"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\path with space\\", "\"C:\\path with space\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a\\\\ b", "\"a\\\\ b\""},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
}

TEST(SplitWindowsParameters, FollowsTheRuntimeRules) {
  // 2n backslashes before a quote give n and the quote toggles quoting, 2n+1 give n and a literal
  // quote, other backslashes stay, two quotes inside a quoted span give one, and an unclosed quote
  // runs to the end.
  const std::pair<std::string, Words> cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"a  b\tc", {"a", "b", "c"}},
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"\"\"", {""}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"a\\\\\\\\\"b c\"", {"a\\\\b c"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"a\\b\\ c\\", {"a\\b\\", "c\\"}},
      {"\"open", {"open"}},
      {"LAUNCHAPPARGS=\"\"", {"LAUNCHAPPARGS="}},
      {"LAUNCHAPPARGS=\"\"\"a b c\"\"\"", {"LAUNCHAPPARGS=\"a b c\""}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(split_windows_parameters(text), words) << text;
}

// Whatever a host argument holds, quoting it and splitting the text again
// gives it back as exactly one argument.
TEST(SplitWindowsParameters, UndoesQuoting) {
  const Words arguments = {"plain", "", "two words", "tab\there", "\"", "\\", "\\\\\"", "end\\",
                           "C:\\Program Files\\Ulmix\\", "say \"hi\" \\\"there\\\"", "--x=a b",
                           "ulmix://room/5?x=\"1\""};
  std::string text;
  for (const std::string& argument : arguments) text += quote_windows_argument(argument) + " ";
  EXPECT_EQ(split_windows_parameters(text), arguments);
}

TEST(SplitMsiexecParameters, FollowsMsiexecsOwnRules) {
  // Backslashes never escape here, so in P="C:\dir\" next the quote after the backslash closes the
  // value; two quotes inside a quoted span give one, an empty pair outside adds nothing.
  const std::pair<std::string, Words> cases[] = {
      {"", {}},
      {" \t ", {}},
      {"/i \"a b\" /passive", {"/i", "a b", "/passive"}},
      {"P=\"\"", {"P="}},
      {"P=\"a\"\"b\"", {"P=a\"b"}},
      {"P=\"\"\"\"\"\"", {"P=\"\""}},
      {"P=\"C:\\dir\\\" next", {"P=C:\\dir\\", "next"}},
      {"P=\"\\\"", {"P=\\"}},
      {"a\\\"b c\"", {"a\\b c"}},
      {"x\"\"y", {"xy"}},
      {"\"open", {"open"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(split_msiexec_parameters(text), words) << text;
}

// msiexec reads back exactly the arguments the parameter text was made of,
// whatever the host's arguments and the package's folder hold: each host
// argument as escape_launch_argument writes it, with its doubled quotes read
// as one.
TEST(WindowsInstallerParameters, ReadBackWholeByMsiexec) {
  const std::string path = "/tmp/a \"b/.tmpAb12Cd/.tmp.msi";
  struct Case {
    Words host_arguments;
    std::string launch_arguments;
  };
  // A host argument holding a quote and its own switch stays whole inside the property value and
  // adds no argument of its own.
  const Case cases[] = {
      {{}, "LAUNCHAPPARGS="},
      {{"x\\\" /i evil.msi"}, "LAUNCHAPPARGS=\"x\\\"\" /i evil.msi\""},
      {{"C:\\dir\\"}, "LAUNCHAPPARGS=C:\\dir\\"},
      {{"\\"}, "LAUNCHAPPARGS=\\"},
      {{"C:\\dir with space\\"}, "LAUNCHAPPARGS=\"C:\\dir with space\\\""},
      {{"say \"hi\"", ""}, "LAUNCHAPPARGS=\"say \"\"hi\"\"\" \"\""},
      {{"--x=\"a\" b", "ulmix://room/5"}, "LAUNCHAPPARGS=--x=\"\"\"a\"\" b\" ulmix://room/5"},
      {{"\\\"\\", "\"", "tab\there"}, "LAUNCHAPPARGS=\"\\\"\"\\\" \"\"\"\" tab\there"},
  };
  for (const Case& c : cases) {
    Words expected = {"/i", path, "/passive", "/promptrestart", "/l*v", "C:\\log dir\\x.log", "AUTOLAUNCHAPP=True",
                      c.launch_arguments};
    EXPECT_EQ(split_msiexec_parameters(windows_installer_parameters(path, InstallMode::passive, c.host_arguments,
                                                                    {"/l*v", "\"C:\\log dir\\x.log\""})),
              expected)
        << c.launch_arguments;
  }
}

TEST(EscapeLaunchArgument, DoublesQuotesForTheInstallerProperty) {
  // A value needing quotes is wrapped in doubled quotes and each inner quote becomes four; after
  // --x= only the part past the first = is wrapped, while x=a b is wrapped whole, and a tab alone
  // causes no quoting, unlike quote_windows_argument.
  const QuoteCase cases[] = {
      {"ulmix://room/5", "ulmix://room/5"},
      {"", "\"\"\"\""},
      {"a b c", "\"\"a b c\"\""},
      {"--x=a b", "--x=\"\"a b\"\""},
      {"--x=a=b c", "--x=\"\"a=b c\"\""},
      {"-x", "-x"},
      {"x=a b", "\"\"x=a b\"\""},
      {"say \"hi\"", "\"\"say \"\"\"\"hi\"\"\"\"\"\""},
      {"tab\there", "tab\there"},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(escape_launch_argument(c.argument), c.quoted) << c.argument;
}

TEST(ExecutableParameters, SwitchesThenQuotedHostArgumentsThenInstallerArgs) {
  // The mode chooses the leading switches before /UPDATE /ARGS; host arguments are quoted one by
  // one, while installer arguments are appended as given, so /D=x y stays unquoted.
  EXPECT_EQ(executable_parameters(InstallMode::passive, {}, {}), "/P /R /NS /UPDATE /ARGS");
  EXPECT_EQ(executable_parameters(InstallMode::passive, {"ulmix://room/5", "a b", ""}, {"/D=x y"}),
            "/P /R /NS /UPDATE /ARGS ulmix://room/5 \"a b\" \"\" /D=x y");
  EXPECT_EQ(executable_parameters(InstallMode::quiet, {}, {}), "/S /R /NS /UPDATE /ARGS");
  EXPECT_EQ(executable_parameters(InstallMode::basic_ui, {}, {}), "/UPDATE /ARGS");
}

TEST(WindowsInstallerParameters, PathSwitchesAndLaunchArguments) {
  const std::string path = "/tmp/.tmpAb12Cd/.tmp.msi";
  // Installer arguments go before AUTOLAUNCHAPP=True, and LAUNCHAPPARGS wraps the escaped host
  // arguments in one pair of quotes, giving "" when there are none.
  EXPECT_EQ(windows_installer_parameters(path, InstallMode::passive, {}, {}),
            "/i \"/tmp/.tmpAb12Cd/.tmp.msi\" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
  EXPECT_EQ(windows_installer_parameters(path, InstallMode::passive, {"ulmix://room/5", "a b c", "--x=a b", ""},
                                         {"TARGETDIR=x"}),
            "/i \"/tmp/.tmpAb12Cd/.tmp.msi\" /passive /promptrestart TARGETDIR=x AUTOLAUNCHAPP=True "
            "LAUNCHAPPARGS=\"ulmix://room/5 \"\"a b c\"\" --x=\"\"a b\"\" \"\"\"\"\"");
  EXPECT_EQ(windows_installer_parameters(path, InstallMode::quiet, {}, {}),
            "/i \"/tmp/.tmpAb12Cd/.tmp.msi\" /quiet /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
}

TEST(ElevatedTaskName, DropsEveryExe) {
  // Each .exe is removed wherever it occurs, even mid-name, so my.exec becomes myc.
  EXPECT_EQ(elevated_task_name("ulmix"), "Update ulmix - Skip UAC");
  EXPECT_EQ(elevated_task_name("Ulmix.exe"), "Update Ulmix - Skip UAC");
  EXPECT_EQ(elevated_task_name("a.exe.exe"), "Update a - Skip UAC");
  EXPECT_EQ(elevated_task_name("my.exec"), "Update myc - Skip UAC");
}

}  // namespace
}  // namespace ulmix::update
