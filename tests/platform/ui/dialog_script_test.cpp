// The resource-script text of dialog templates: what it reads and what it refuses.
#include <gtest/gtest.h>

#include "platform/ui/dialog_script.h"

namespace {

TEST(DialogScript, ReadsADialogWithItsControls)
{
    // One script covers most of the grammar at once: a whole-line comment and a trailing one,
    // quoted texts with escapes, UTF-8 bytes, and style words after the four numbers of a control.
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
    // ASSERT rather than EXPECT, because the test goes on to index controls up to 3 and must not
    // read past the end of a shorter list.
    ASSERT_EQ(d.controls.size(), 4u);
    // Controls are found by their id. The two Static controls share -1, which is not refused as a
    // duplicate, so such controls are reached by position instead.
    const ui::control_template* check = d.find(13402);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->window_class, "Button");
    EXPECT_EQ(check->text, L"Add ID &field of the source feature");
    // The numbers after the text are x, y, width and height in that order: 14 118 150 10 gives x
    // 14 and cy 10.
    EXPECT_EQ(check->x, 14);
    EXPECT_EQ(check->cy, 10);
    EXPECT_TRUE(check->has_style("autocheckbox"));
    // Comparing the whole list also shows that the words after # were not taken as further styles.
    EXPECT_EQ(d.controls[2].styles, std::vector<std::string>{"autohscroll"});
    // The bytes C3 A9 are one UTF-8 character, U+00E9, and each backslash-quote pair inside the
    // text becomes a plain quote without ending it.
    EXPECT_EQ(d.controls[3].text, L"Caf\u00E9 \"x\"");
}

TEST(DialogScript, NamesOfTheDialogAndItsControlsAreOptional)
{
    // A word between the keyword or "control" and the number is the name. Where the number comes
    // first, as for 13402, the name stays empty.
    const auto dialogs = ui::parse_dialog_script("dialog multipart_dlg 13400 233 182\n"
                                                 "  control input_layer 13401 ComboBox \"\" 1 2 3 4\n"
                                                 "  control 13402 Edit \"\" 1 2 3 4\n"
                                                 "end\n");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].name, "multipart_dlg");
    EXPECT_EQ(dialogs[0].id, 13400);
    ASSERT_EQ(dialogs[0].controls.size(), 2u);
    EXPECT_EQ(dialogs[0].controls[0].name, "input_layer");
    EXPECT_EQ(dialogs[0].controls[0].id, 13401);
    EXPECT_EQ(dialogs[0].controls[1].name, "");
}

TEST(DialogScript, WritesWhatItReadsBack)
{
    // The texts are chosen for what the writer has to put back into script form: a line break, a
    // backslash, a character outside ASCII, an empty text and the id -1.
    const std::string script = "dialog 5 100 50\n"
                               "  caption \"Line\\none \\\\ two\"\n"
                               "  control 7 ListBox \"\" 0 0 100 40 extendedsel sort\n"
                               "  control -1 Static \"\xE2\x82\xAC\" 0 42 20 8\n"
                               "end\n";
    const ui::dialog_template first = ui::parse_dialog(script);
    const ui::dialog_template second = ui::parse_dialog(ui::write_dialog(first));
    // The two written forms are compared with each other and not with the script, so the writer
    // may lay out its text differently. A loss that happens on the first reading would be the same
    // in both, so the values are checked as well.
    EXPECT_EQ(ui::write_dialog(second), ui::write_dialog(first));
    EXPECT_EQ(second.caption, L"Line\none \\ two");
    EXPECT_EQ(second.controls[1].text, L"\u20AC");
    EXPECT_EQ(second.controls[0].styles, (std::vector<std::string>{"extendedsel", "sort"}));
}

TEST(DialogScript, RefusesMalformedScriptsNamingTheLine)
{
    // The reason is only a part of the expected message, which pins the line and the cause but
    // leaves the rest of the wording free.
    struct bad_case {
        const char* script;
        const char* reason;
    };
    const bad_case cases[] = {
        {"dialog 1 10 10\ncontrol 2 Edit \"\" 0 0 10\nend\n", ":2: a control needs"},
        {"dialog 1 10 10\ncontrol 2 Edit \"\" 0 0 10 10 checkbox\nend\n",
         ":2: the style \"checkbox\" does not fit a Edit"},
        {"dialog 1 10 10\ncontrol 2 Edit \"\" 0 0 10 10\ncontrol 2 Edit \"\" 0 0 10 10\nend\n",
         "used twice in dialog 1"},
        {"dialog 1 10 10\ncontrol 2 Edit \"open 0 0 10 10\nend\n", ":2: a quoted text is not closed"},
        {"dialog 1 10 10\n", "dialog 1 has no \"end\""},
        {"control 2 Edit \"\" 0 0 10 10\n", ":1: \"control\" outside a dialog"},
        {"dialog 0 10 10\nend\n", ":1: expected a dialog id"},
        {"dialog 1 10 10\nend\ndialog 1 10 10\nend\n", ":3: the dialog id 1 is used twice"},
        {"dialog 1 10 10\ncaption \"\xC3\"\nend\n", ":2: the text is not valid UTF-8"},
        {"dialog 1 10 10\nbogus\nend\n", ":2: unknown keyword \"bogus\""},
        {"dialog 1 10 10\ncontrol x Edit \"\" 0 0 10 10\nend\n", ":2: expected a control id"},
        {"dialog 1 10 10\ncontrol a 2 Edit \"\" 0 0 10 10\ncontrol a 3 Edit \"\" 0 0 10 10\nend\n",
         ":4: the name a is used twice in dialog 1"},
        {"dialog 1 10 10\ncontrol IDD 2 Edit \"\" 0 0 10 10\nend\n", ":3: the name IDD is used twice in dialog 1"},
        {"dialog 1 10 10\ncontrol a -1 Static \"\" 0 0 10 10\nend\n", ":3: the control a has a name but no id"},
        {"dialog d 1 10\nend\n", ":1: expected: dialog [NAME] ID WIDTH HEIGHT"},
    };
    for (const bad_case& c : cases) {
        try {
            // Getting past this call means the script was accepted. ADD_FAILURE does not stop the
            // loop, so one run reports each script that was wrongly let through.
            ui::parse_dialog_script(c.script, "test.rcs");
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ui::dialog_script_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(DialogScript, CustomClassesTakeTheirOwnStyleWords)
{
    // The words after a class such as OptionTree are kept as they stand, in order, whereas
    // "checkbox" on an Edit is refused in the cases above.
    const ui::dialog_template d =
        ui::parse_dialog("dialog 1 10 10\ncontrol 3 OptionTree \"\" 0 0 10 10 anything goes\nend\n");
    EXPECT_EQ(d.controls[0].styles, (std::vector<std::string>{"anything", "goes"}));
}

}  // namespace

#include "platform/ui/rtf_subset.h"

namespace {

TEST(RtfSubset, HelpTextsBecomeBoldItalicsAndBreaks)
{
    struct rtf_case {
        std::wstring rtf, html;
    };
    // The space that ends a control word belongs to it, so the two spaces after \i0 leave one in
    // the result. Line breaks in the source are dropped and only \par gives a break. A bare < is
    // escaped for HTML, bold still open at the closing brace is closed there, and unknown control
    // words vanish without taking the text after them.
    const rtf_case cases[] = {
        {L"{\\rtf1\\ansi\\deff0\n\\b Left(text, n)\\b0 \\par\nThe first \\i n\\i0  characters of \\i text\\i0 .\n}",
         L"<b>Left(text, n)</b><br>The first <i>n</i> characters of <i>text</i>."},
        {L"{\\rtf1 a < b \\{x\\} \\\\}", L"a &lt; b {x} \\"},
        {L"{\\rtf1 \\b open}", L"<b>open</b>"},
        {L"{\\rtf1 \\fs20 \\unknown plain}", L"plain"},
    };
    for (const rtf_case& c : cases)
        EXPECT_EQ(ui::rtf_subset_to_html(c.rtf), c.html);
}

}  // namespace
