// The resource-script text of dialog templates: what it reads and what it refuses.
#include <gtest/gtest.h>

#include "platform/ui/dialog_script.h"

namespace {

TEST(DialogScript, ReadsADialogWithItsControls)
{
    const auto dialogs = ui::parse_dialog_script(
        "# a comment\n"
        "dialog 13400 233 182\n"
        "  caption \"Convert Multipart Shapes to Single Part\"\n"
        "  font 8 \"MS Shell Dlg\"\n"
        "  style modalframe contexthelp\n"
        "  control 13402 Button \"Add ID &field of the source feature\" 14 118 150 10 autocheckbox tabstop\n"
        "  control -1 Static \"&ID field &name:\" 14 134 60 8\n"
        "  control 13403 Edit \"ID\" 76 132 90 14 autohscroll   # trailing comment\n"
        "  control -1 Static \"Caf\xC3\xA9 \\\"x\\\"\" 1 2 3 4\n"
        "end\n");
    ASSERT_EQ(dialogs.size(), 1u);
    const ui::dialog_template& d = dialogs[0];
    EXPECT_EQ(d.id, 13400);
    EXPECT_EQ(d.cx, 233);
    EXPECT_EQ(d.cy, 182);
    EXPECT_EQ(d.caption, L"Convert Multipart Shapes to Single Part");
    EXPECT_TRUE(d.has_style("contexthelp"));
    ASSERT_EQ(d.controls.size(), 4u);
    const ui::control_template* check = d.find(13402);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->window_class, "Button");
    EXPECT_EQ(check->text, L"Add ID &field of the source feature");
    EXPECT_EQ(check->x, 14);
    EXPECT_EQ(check->cy, 10);
    EXPECT_TRUE(check->has_style("autocheckbox"));
    EXPECT_EQ(d.controls[2].styles, std::vector<std::string>{"autohscroll"});
    EXPECT_EQ(d.controls[3].text, L"Caf\u00E9 \"x\"");
}

TEST(DialogScript, WritesWhatItReadsBack)
{
    const std::string script =
        "dialog 5 100 50\n"
        "  caption \"Line\\none \\\\ two\"\n"
        "  control 7 ListBox \"\" 0 0 100 40 extendedsel sort\n"
        "  control -1 Static \"\xE2\x82\xAC\" 0 42 20 8\n"
        "end\n";
    const ui::dialog_template first = ui::parse_dialog(script);
    const ui::dialog_template second = ui::parse_dialog(ui::write_dialog(first));
    EXPECT_EQ(ui::write_dialog(second), ui::write_dialog(first));
    EXPECT_EQ(second.caption, L"Line\none \\ two");
    EXPECT_EQ(second.controls[1].text, L"\u20AC");
    EXPECT_EQ(second.controls[0].styles, (std::vector<std::string>{"extendedsel", "sort"}));
}

TEST(DialogScript, RefusesMalformedScriptsNamingTheLine)
{
    struct bad_case {
        const char* script;
        const char* reason;
    };
    const bad_case cases[] = {
        {"dialog 1 10 10\ncontrol 2 Edit \"\" 0 0 10\nend\n", ":2: a control needs"},
        {"dialog 1 10 10\ncontrol 2 Edit \"\" 0 0 10 10 checkbox\nend\n", ":2: the style \"checkbox\" does not fit a Edit"},
        {"dialog 1 10 10\ncontrol 2 Edit \"\" 0 0 10 10\ncontrol 2 Edit \"\" 0 0 10 10\nend\n", "used twice in dialog 1"},
        {"dialog 1 10 10\ncontrol 2 Edit \"open 0 0 10 10\nend\n", ":2: a quoted text is not closed"},
        {"dialog 1 10 10\n", "dialog 1 has no \"end\""},
        {"control 2 Edit \"\" 0 0 10 10\n", ":1: \"control\" outside a dialog"},
        {"dialog 0 10 10\nend\n", ":1: expected a dialog id"},
        {"dialog 1 10 10\nend\ndialog 1 10 10\nend\n", ":3: the dialog id 1 is used twice"},
        {"dialog 1 10 10\ncaption \"\xC3\"\nend\n", ":2: the text is not valid UTF-8"},
        {"dialog 1 10 10\nbogus\nend\n", ":2: unknown keyword \"bogus\""},
        {"dialog 1 10 10\ncontrol x Edit \"\" 0 0 10 10\nend\n", ":2: expected a control id"},
    };
    for (const bad_case& c : cases) {
        try {
            ui::parse_dialog_script(c.script, "test.rcs");
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ui::dialog_script_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(DialogScript, CustomClassesTakeTheirOwnStyleWords)
{
    const ui::dialog_template d = ui::parse_dialog("dialog 1 10 10\ncontrol 3 OptionTree \"\" 0 0 10 10 anything goes\nend\n");
    EXPECT_EQ(d.controls[0].styles, (std::vector<std::string>{"anything", "goes"}));
}

}  // namespace
