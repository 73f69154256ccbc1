/*
 * Checks how desktop entries are written: desktop_exec_program quotes a program path for the Exec
 * key, desktop_string_value escapes a value so that it stays on one line, and scheme_desktop_entry
 * assembles a whole hidden entry that registers a program for a URL scheme. The Exec cases pass
 * each path through both steps, so every expected value shows the two escape layers together.
 */
#include "core/instance/desktop_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmix {
namespace {

struct ExecCase {
  const char* name;
  std::string path;
  std::string exec_value;  // as it stands in the file after "Exec="
};

class DesktopExec : public testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExec, QuotesThePathForTheExecRules) {
  // Both layers apply. For the Quote case, the Exec quoting gives "/opt/a\"b/ulmix", and the
  // string-value step then doubles the backslash to \\". A percent sign is doubled by the Exec
  // step and left alone by the second step. A raw line break inside the quotes becomes \n only in
  // the second step.
  EXPECT_EQ(desktop_string_value(desktop_exec_program(GetParam().path) + " %u"), GetParam().exec_value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopExec,
    testing::Values(ExecCase{"PlainStaysUnquoted", "/usr/bin/ulmix", R"(/usr/bin/ulmix %u)"},
                    ExecCase{"PercentWithASpace", "/opt/100% a/ulmix", R"("/opt/100%% a/ulmix" %u)"},
                    ExecCase{"SingleQuote", "/opt/a'b/ulmix", R"("/opt/a'b/ulmix" %u)"},
                    ExecCase{"Tilde", "/opt/~a/ulmix", R"("/opt/~a/ulmix" %u)"},
                    ExecCase{"Spaces", "/opt/My Apps/ulmix", R"("/opt/My Apps/ulmix" %u)"},
                    ExecCase{"Quote", R"(/opt/a"b/ulmix)", R"("/opt/a\\"b/ulmix" %u)"},
                    ExecCase{"Dollar", "/opt/$HOME/ulmix", R"("/opt/\\$HOME/ulmix" %u)"},
                    ExecCase{"Backtick", "/opt/`id`/ulmix", R"("/opt/\\`id\\`/ulmix" %u)"},
                    ExecCase{"Backslash", R"(/opt/a\b/ulmix)", R"("/opt/a\\\\b/ulmix" %u)"},
                    ExecCase{"PercentBeforeALetter", "/opt/100%u/ulmix", R"(/opt/100%%u/ulmix %u)"},
                    ExecCase{"LineBreak", "/opt/a\nb/ulmix", R"("/opt/a\nb/ulmix" %u)"},
                    ExecCase{"Unicode", "/opt/Улмикс/ulmix", R"(/opt/Улмикс/ulmix %u)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SchemeDesktopEntry, HandlesTheSchemeWithTheLinkAsArgument) {
  // The fields go into the entry in order: scheme, comment, program and icon. The scheme appears
  // in the MimeType line as x-scheme-handler/ulmix, and the plain program path is not quoted on
  // the Exec line.
  SchemeDesktopEntry entry{"ulmix", "URL:ulmix", "/opt/ulmix/ulmix", "/home/u/.local/share/applications/ulmix.png"};
  EXPECT_EQ(scheme_desktop_entry(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Ulmix\n"
            "Comment=URL:ulmix\n"
            "Exec=/opt/ulmix/ulmix %u\n"
            "Icon=/home/u/.local/share/applications/ulmix.png\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "MimeType=x-scheme-handler/ulmix;\n");
}

TEST(DesktopStringValue, KeepsTheValueOnOneLine) {
  // As the expected value shows, a space becomes \s, a tab \t, a CR \r, an LF \n and a backslash
  // \\, so no raw control character is left to break the line.
  EXPECT_EQ(desktop_string_value(" a\tb\r\n\\"), R"(\sa\tb\r\n\\)");
}

}  // namespace
}  // namespace ulmix
