// The folder, font and colour choosers: real windows answered through the
// dialog driver, scripted answers that close them unseen, and no waiting
// without a display.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/ui/classes/common_dialogs.h"
#include "platform/ui/classes/shell_services.h"
#include "platform/ui/colour_dialog.h"
#include "platform/ui/window_messages.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace {

// Images of the open windows are saved here from inside the driver's callbacks.
const std::filesystem::path screenshots = VELKOR_SCREENSHOT_DIR;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Choosers : public velkor::test::ApplicationFixture {};

TEST_F(Choosers, FolderBrowserReturnsTheTypedExistingFolder)
{
    velkor::test::TempDir root;
    std::filesystem::create_directories(root / "maps" / "2026");
    ui::dialog_driver driver;
    // Registered before the chooser opens, because browse_for_folder returns only after its window
    // is closed; the steps run while that call is waiting.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Browse for folder");
        EXPECT_EQ(w.state(ui::folder_browser_path_id).kind, "QLineEdit");
        w.save_png(screenshots / "folder_browser.png");
        // The typed folder lies below the start folder, so getting it back proves that the text
        // was used and not the start value.
        w.type(ui::folder_browser_path_id, (root / "maps" / "2026").wstring());
        w.press(IDOK);
    });
    const auto chosen =
        ui::browse_for_folder({L"Browse for folder", L"Select folder for extracting:", (root / "maps").wstring()});
    ASSERT_TRUE(chosen.has_value());
    // Compares the folders on disk, so a different spelling of the same path still passes.
    EXPECT_TRUE(std::filesystem::equivalent(*chosen, root / "maps" / "2026"));
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].window, "folder_browser");
    EXPECT_EQ(driver.shown()[0].answer, IDOK);
}

// Events handled until `done`, or a minute gone.
bool wait_until(const std::function<bool()>& done)
{
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < give_up)
        QTest::qWait(10);
    // Asked once more after the loop, so a condition met just at the deadline still counts as
    // success.
    return done();
}

// A folder path typed key by key, then one click on Choose, as a user under
// a window manager does it. There a click outside a popup (such as a list of
// completions for the typed text) only closes it and is not passed on: the
// offscreen platform passes it on unless the popup asks it not to.
TEST_F(Choosers, FolderBrowserTakesATypedFolderAtTheFirstClick)
{
    velkor::test::TempDir root;
    // Two subfolders with similar names give the completer something to offer while the path is
    // typed, and give the listing the row count of 2 waited for below.
    std::filesystem::create_directories(root / "maps" / "2025");
    std::filesystem::create_directories(root / "maps" / "2026");
    const std::filesystem::path wanted = root / "maps" / "2026";
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        QWidget& dialog = w.widget();
        auto* edit = qobject_cast<QLineEdit*>(w.control(ui::folder_browser_path_id));
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(edit && list && box);
        QPushButton* choose = nullptr;
        // Found by its role in the button box, so the search does not depend on the button's
        // label.
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                choose = qobject_cast<QPushButton*>(button);
        ASSERT_TRUE(choose);
        // The start folder listed, as the user sees it before typing.
        ASSERT_TRUE(wait_until([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
        // Typed keys need an active window and a focused field, and both can arrive late; the test
        // waits for them before sending any key.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(wait_until([&] { return edit->hasFocus(); }));
        QTest::keyClicks(edit, QString::fromStdWString(wanted.wstring()));
        // The typed path must be the complete text, with nothing left of an earlier entry and
        // nothing added by completion.
        ASSERT_EQ(edit->text(), QString::fromStdWString(wanted.wstring()));
        // Must be set before the click: with it, a click that closes an open completion list is
        // swallowed, and Choose would need a second one.
        for (QCompleter* completer : dialog.findChildren<QCompleter*>())
            if (completer->popup())
                completer->popup()->setAttribute(Qt::WA_NoMouseReplay);
        w.save_png(screenshots / "folder_browser_typed.png");
        // Sent to the window and not to the button, so that an open popup gets the click first, as
        // with a real mouse. The button's centre is therefore converted to dialog coordinates.
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          choose->mapTo(&dialog, choose->rect().center()));
        // Checked right after the single click; a visible dialog means that the click was spent on
        // closing a popup.
        EXPECT_FALSE(dialog.isVisible()) << "Choose did not take the typed folder at the first click";
    });
    const auto chosen = ui::browse_for_folder({L"Browse for folder", L"", (root / "maps").wstring()});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(std::filesystem::equivalent(*chosen, wanted)) << std::filesystem::path(*chosen);
}

TEST_F(Choosers, FolderBrowserCannotConfirmAMissingFolder)
{
    velkor::test::TempDir root;
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(ui::folder_browser_path_id, (root / "missing").wstring());
        EXPECT_THROW(w.press(IDOK), std::logic_error);  // disabled for a folder that is not there
        // The refused OK leaves the window open, so it has to be cancelled for the call to return,
        // and the result is then empty.
        w.press(IDCANCEL);
    });
    EXPECT_FALSE(ui::browse_for_folder({L"Browse for folder", L"", root.path().wstring()}).has_value());
}

TEST_F(Choosers, OpenFileDialogReturnsTheChosenFile)
{
    velkor::test::TempDir root;
    const std::filesystem::path file = root / "parcels.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the dialog looks for it.
    std::ofstream(file) << "parcel 17\n";
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(ui::file_dialog_name_id).kind, "QLineEdit");
        w.type(ui::file_dialog_name_id, file.wstring());
        w.press(IDOK);
    });
    std::wstring path;
    ASSERT_TRUE(ui::get_open_file_name(L"Text files(*.txt)|*.txt|All files(*.*)|*.*|", path));
    EXPECT_TRUE(std::filesystem::equivalent(path, file));

    // Scripts the file itself instead of steps in the window.
    driver.answer_next_open_file(file);
    // Cleared so that the second result cannot be the path left by the first call.
    path.clear();
    ASSERT_TRUE(ui::get_open_file_name(L"All files(*.*)|*.*|", path));
    EXPECT_TRUE(std::filesystem::equivalent(path, file));

    // A bare OK names no file, so the chooser reports failure although the answer was OK.
    driver.answer_next_window(IDOK);
    EXPECT_FALSE(ui::get_open_file_name(L"All files(*.*)|*.*|", path));
}

TEST_F(Choosers, ScriptedAnswersCloseEveryChooserUnseen)
{
    ui::dialog_driver driver;
    // One answer for each of the three choosers below. OK without a chosen value counts as
    // cancelling, so no result is returned and the font and colour keep their starting values.
    driver.answer_next_window(IDOK);
    driver.answer_next_window(IDOK);
    driver.answer_next_window(IDOK);
    EXPECT_FALSE(ui::browse_for_folder({L"Browse for folder", L"", L""}).has_value());
    CFontDialog font({L"DejaVu Sans", 10});
    EXPECT_EQ(font.DoModal(), IDCANCEL);
    EXPECT_EQ(font.font().face, L"DejaVu Sans");
    CColorDialog colour(0x0000FF);
    EXPECT_EQ(colour.DoModal(), IDCANCEL);
    EXPECT_EQ(colour.GetColor(), 0x0000FFu);
    // Nothing left: the next chooser closes at once too.
    EXPECT_EQ(CColorDialog(0).DoModal(), IDCANCEL);
    // The three answers were used up, one per chooser, and the extra dialog left nothing queued.
    EXPECT_EQ(driver.pending(), 0u);
}

TEST_F(Choosers, FontDialogReturnsWhatTheUserChose)
{
    // A font_choice lists face, points, weight, italic, underline, strike out and colour in that
    // order. Colours hold red in the lowest byte, so 0x0000FF is red and 0x800000 navy.
    struct font_case {
        const char* name;
        ui::font_choice start;
        unsigned flags;
        ui::font_choice answer;
        ui::font_choice expected;
    };
    // In the last case the flags leave out the effects: face, size, weight and italic come from
    // the answer, but underline and the green 0x00FF00 stay as they were at the start, although
    // the answer has neither.
    const font_case cases[] = {
        {"bold italic with effects",
         {L"DejaVu Sans", 10},
         ui::font_dialog_effects,
         {L"DejaVu Serif", 14, 700, true, true, false, 0x0000FF},
         {L"DejaVu Serif", 14, 700, true, true, false, 0x0000FF}},
        {"regular, strikeout in navy",
         {L"DejaVu Serif", 12, 700, true},
         ui::font_dialog_effects,
         {L"DejaVu Sans", 9, 400, false, false, true, 0x800000},
         {L"DejaVu Sans", 9, 400, false, false, true, 0x800000}},
        {"a colour of one's own kept",
         {L"DejaVu Sans", 8, 400, false, false, false, 0x123456},
         ui::font_dialog_effects,
         {L"DejaVu Sans", 8, 400, false, false, false, 0x123456},
         {L"DejaVu Sans", 8, 400, false, false, false, 0x123456}},
        {"without effects the effects stay",
         {L"DejaVu Sans", 10, 400, false, true, false, 0x00FF00},
         0,
         {L"DejaVu Sans Mono", 11, 400, true},
         {L"DejaVu Sans Mono", 11, 400, true, true, false, 0x00FF00}},
    };
    for (const font_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, so an unused answer cannot leak into the next one.
        ui::dialog_driver driver;
        driver.answer_next_font(c.answer);
        CFontDialog dialog(c.start, c.flags);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        const ui::font_choice& got = dialog.font();
        EXPECT_EQ(got.face, c.expected.face);
        EXPECT_EQ(got.points, c.expected.points);
        EXPECT_EQ(got.weight, c.expected.weight);
        EXPECT_EQ(got.italic, c.expected.italic);
        EXPECT_EQ(got.underline, c.expected.underline);
        EXPECT_EQ(got.strike_out, c.expected.strike_out);
        EXPECT_EQ(dialog.GetColor(), c.expected.colour);
    }
}

TEST_F(Choosers, FontDialogShowsTheFontItStartsWithAndKeepsItOnCancel)
{
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Font");
        EXPECT_EQ(w.state(ui::font_dialog_face_id).text, L"DejaVu Serif");
        EXPECT_EQ(w.state(ui::font_dialog_style_id).text, L"Bold Italic");
        EXPECT_EQ(w.state(ui::font_dialog_size_id).text, L"12");
        EXPECT_EQ(w.state(ui::font_dialog_underline_id).checked, BST_CHECKED);
        // The start colour 0x0000FF has just its red byte set, and the list shows it by name.
        EXPECT_EQ(w.state(ui::font_dialog_colour_id).text, L"Red");
        w.save_png(screenshots / "font_dialog.png");
        // An empty size makes the choice incomplete, so OK must not close the window.
        w.type(ui::font_dialog_size_id, L"");
        w.press(IDOK);  // no size: the window stays
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    CFontDialog dialog({L"DejaVu Serif", 12, 700, true, true, false, 0x0000FF});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The emptied size field must not reach the stored font after cancelling.
    EXPECT_EQ(dialog.font().points, 12);
}

TEST_F(Choosers, ColourDialogTakesABasicColourOrTypedParts)
{
    // The steps act on the open window before OK is pressed; expected is the colour with blue in
    // the high byte and red in the low one.
    struct colour_case {
        const char* name;
        std::function<void(ui::window_probe&)> steps;
        unsigned expected;
    };
    // Basic colours 40 and 47 are the black and white ends of the greys. The typed parts 18, 52
    // and 86 are 0x12, 0x34 and 0x56, giving 0x563412 with blue first.
    const colour_case cases[] = {
        {"black from the greys", [](ui::window_probe& w) { w.press(ui::colour_dialog_first_basic_id + 40); }, 0x000000},
        {"white from the greys", [](ui::window_probe& w) { w.press(ui::colour_dialog_first_basic_id + 47); }, 0xFFFFFF},
        {"typed parts",
         [](ui::window_probe& w) {
             w.type(ui::colour_dialog_red_id, L"18");
             w.type(ui::colour_dialog_green_id, L"52");
             w.type(ui::colour_dialog_blue_id, L"86");
         },
         0x563412},
        {"one typed part keeps the others", [](ui::window_probe& w) { w.type(ui::colour_dialog_green_id, L"255"); },
         0x00FF80},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            c.steps(w);
            w.press(IDOK);
        });
        // Starts at red 128 with no green or blue, so typing only green 255 must give 0x00FF80:
        // the red 0x80 is kept.
        CColorDialog dialog(0x000080);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetColor(), c.expected);
        EXPECT_EQ(driver.shown().back().window, "colour_dialog");
    }
}

TEST_F(Choosers, ColourDialogShowsTheColourItStartsWith)
{
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        // 0x996633 splits into red 0x33 = 51, green 0x66 = 102 and blue 0x99 = 153; swapped red
        // and blue would show here.
        EXPECT_EQ(w.state(ui::colour_dialog_red_id).text, L"51");
        EXPECT_EQ(w.state(ui::colour_dialog_green_id).text, L"102");
        EXPECT_EQ(w.state(ui::colour_dialog_blue_id).text, L"153");
        w.save_png(screenshots / "colour_dialog.png");
        w.press(IDCANCEL);
    });
    CColorDialog dialog(0x996633);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetColor(), 0x996633u);

    // The same dialog object is run again: after a cancel that kept its colour, an accepted answer
    // replaces it.
    driver.answer_next_colour(0x00A5FF);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), 0x00A5FFu);
}

// There is neither an application nor a driver here, so a chooser that waited for an answer would
// hang the test run.
TEST(ChoosersHeadless, FailWithAClearMessageInsteadOfWaiting)
{
    // Runs one chooser and expects a runtime_error saying that it cannot be shown. A normal return
    // is reported as a failure, and an exception of another kind is not caught here, so it fails
    // the test as well.
    const auto expect_clear_failure = [](const std::function<void()>& open, const std::string& what) {
        try {
            open();
            ADD_FAILURE() << what << " did not fail";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("cannot be shown"), std::string::npos) << error.what();
        }
    };
    expect_clear_failure([] { ui::browse_for_folder({L"Browse for folder", L"", L""}); }, "the folder browser");
    expect_clear_failure([] { CFontDialog().DoModal(); }, "the font dialog");
    expect_clear_failure([] { CColorDialog().DoModal(); }, "the colour dialog");
}

}  // namespace
