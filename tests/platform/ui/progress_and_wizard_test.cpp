// Progress windows and the wizard frame, driven as a user would.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/classes/cwizard.h"
#include "platform/ui/classes/progress_dlg.h"
#include "res/string_ids.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

class ProgressWindow : public velkor::test::ApplicationFixture {};

TEST_F(ProgressWindow, ShowsItsTextsAndBarsAndTurnsCancelledOnCancel)
{
    mfc_utils::MultiProgressDlg progress;
    ASSERT_NE(progress.window(), nullptr);
    progress.title(L"Velkor Pro");
    progress.message(L"Reading rows");
    progress.range(0, 10);
    progress.position(4);
    progress.total_message(L"Layer 1 of 3");
    progress.total_range(0, 3);
    progress.total_position(1);
    // The progress window is open without a modal loop, so the probe can be put on it directly and
    // no step has to be queued.
    ui::window_probe w(*static_cast<QWidget*>(progress.window()->native_widget()));
    EXPECT_EQ(w.caption(), L"Velkor Pro");
    EXPECT_EQ(w.state(ui::progress_message_id).text, L"Reading rows");
    EXPECT_EQ(w.state(ui::progress_total_message_id).text, L"Layer 1 of 3");
    EXPECT_TRUE(w.is_open());
    EXPECT_FALSE(progress.cancelled());
    w.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "progress_two_level.png");
    // Pressing Cancel only has to raise the flag that cancelled() returns; the test asks for it
    // before and after the press.
    w.press(IDCANCEL);
    EXPECT_TRUE(progress.cancelled());
}

TEST_F(ProgressWindow, PositionsStayInsideTheirRange)
{
    struct position_case {
        int lowest, highest, asked, kept;
    };
    // A position is pulled to the nearer end: 12 in 0 to 10 becomes 10, and 1 in 5 to 10 becomes
    // 5. In the reversed range 10 to 5 the lower bound wins, so 7 becomes 10, and min_position()
    // shows that the bounds are not swapped.
    const position_case cases[] = {{0, 10, 4, 4}, {0, 10, 12, 10}, {5, 10, 1, 5}, {10, 5, 7, 10}};
    for (const position_case& c : cases) {
        mfc_utils::ProgressDlg progress;
        progress.range(c.lowest, c.highest);
        progress.position(c.asked);
        EXPECT_EQ(progress.position(), c.kept);
        EXPECT_EQ(progress.min_position(), c.lowest);
    }
}

// A plain TEST and not the fixture, so that no application is set up for it. Range and position
// are still kept, and callers must expect window() to be null.
TEST(ProgressWindowHeadless, CountsWithoutAWindowAndIsNeverCancelled)
{
    mfc_utils::ProgressDlg progress;
    EXPECT_EQ(progress.window(), nullptr);
    progress.range(0, 5);
    progress.position(3);
    EXPECT_EQ(progress.position(), 3);
    EXPECT_FALSE(progress.cancelled());
}

// The ids 2 and 9 are the Windows values of IDCANCEL and IDHELP. The test presses 9903 to go back
// and 9902 to go on. The Static 9900 measures 290 by 120, the same as the page template below.
const char* const frame_script = "dialog 10200 300 160\n"
                                 "  caption \"Sample Wizard\"\n"
                                 "  control 9900 Static \"\" 5 5 290 120 frame\n"
                                 "  control 9 Button \"Help\" 5 140 50 14\n"
                                 "  control 9903 Button \"< &Back\" 130 140 50 14\n"
                                 "  control 9902 Button \"&Next >\" 182 140 50 14 defpushbutton\n"
                                 "  control 2 Button \"Cancel\" 240 140 50 14\n"
                                 "end\n";
const char* const page_script = "dialog 10201 290 120\n"
                                "  style child control\n"
                                "  control 500 Edit \"\" 5 5 100 14\n"
                                "end\n";

// Both pages share one template, so the id given to the constructor is what tells them apart; for
// the first page it comes back as the wizard's help topic. The public members let a step change
// the page's answer while the wizard is open.
class sample_page : public mfc_utils::CWizardBasePage {
public:
    explicit sample_page(unsigned id) : CWizardBasePage(id, page_script) {}
    bool allow_next = true;
    int activations = 0;
    bool on_next() override { return allow_next; }
    void on_activate() override { ++activations; }
};

class sample_wizard : public mfc_utils::CWizardBaseDlg {
public:
    sample_wizard() : CWizardBaseDlg(10200, frame_script)
    {
        // The pages are members and already constructed when this body runs. The order of these
        // calls sets their index, first 0 and second 1.
        add_page(first);
        add_page(second);
    }
    sample_page first{101}, second{res::str::publisher_cant_send};
    bool finish_allowed = false;
    int finish_calls = 0;
    bool on_finish() override
    {
        // Counted before the answer is given, so a refused attempt counts too.
        ++finish_calls;
        return finish_allowed;
    }
};

class WizardFrame : public velkor::test::ApplicationFixture {};

TEST_F(WizardFrame, WalksItsPagesInOrderAndFinishesOnlyWhenAllowed)
{
    ui::dialog_driver driver;
    sample_wizard wizard;
    // The steps are queued before DoModal, which blocks until the wizard closes; they run inside
    // that call.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(wizard.current_page(), 0);
        EXPECT_FALSE(w.state(9903).enabled);
        EXPECT_EQ(wizard.help_topic_id(), 101u);
        wizard.first.allow_next = false;
        w.press(9902);
        EXPECT_EQ(wizard.current_page(), 0);
        wizard.first.allow_next = true;
        w.press(9902);
        EXPECT_EQ(wizard.current_page(), 1);
        // Next and Finish are one button with one id. Its text changes on the last page and
        // changes back when the user returns.
        EXPECT_EQ(w.state(9902).text, L"&Finish");
        EXPECT_TRUE(w.state(9903).enabled);
        w.press(9903);
        EXPECT_EQ(wizard.current_page(), 0);
        EXPECT_EQ(w.state(9902).text, L"&Next >");
        w.press(9902);
        w.press(9902);  // Finish, refused
        EXPECT_TRUE(w.is_open());
        wizard.finish_allowed = true;
        w.press(9902);
    });
    EXPECT_EQ(wizard.DoModal(), IDOK);
    // One refused and one accepted attempt to finish.
    EXPECT_EQ(wizard.finish_calls, 2);
    // The first page is activated at the start and again after Back; the refused Next does not
    // count as a new activation. The second page is reached by two successful Nexts, and the
    // refused Finish adds nothing.
    EXPECT_EQ(wizard.first.activations, 2);
    EXPECT_EQ(wizard.second.activations, 2);
}

}  // namespace
