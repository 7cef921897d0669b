// Dialogs from templates, driven as a user would: layout from dialog units,
// notifications by (id, code), data exchange, modal runs that never block.
#include <gtest/gtest.h>

#include <QFont>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/ui/classes/cdialog.h"
#include "platform/ui/dialog_units.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

// Positions and sizes are in dialog units, not pixels. Edit 101 takes digits only, while 105 takes
// free text although it is exchanged with an integer, which is what lets the tests enter bad
// numbers.
const char* const sample_script = "dialog 100 200 120\n"
                                  "  caption \"Sample\"\n"
                                  "  font 8 \"MS Shell Dlg\"\n"
                                  "  style resizable\n"
                                  "  control 101 Edit \"\" 10 10 80 14 number\n"
                                  "  control 102 Button \"&Enable\" 10 30 80 10 autocheckbox\n"
                                  "  control 103 ComboBox \"\" 10 45 80 60 dropdownlist\n"
                                  "  control 104 ListBox \"\" 100 10 90 60 extendedsel\n"
                                  "  control 105 Edit \"\" 10 65 80 14\n"
                                  "  control 1 Button \"OK\" 40 100 50 14 defpushbutton\n"
                                  "  control 2 Button \"Cancel\" 95 100 50 14\n"
                                  "  control 9 Button \"Help\" 150 100 40 14\n"
                                  "end\n";

using event = std::pair<int, int>;

// Records every notification and exchanges two members.
class sample_dialog : public CDialog {
public:
    sample_dialog() : CDialog(100, sample_script)
    {
        // The combo box follows the check box: each click on 102 enables 103 if the box is now
        // ticked and disables it if not.
        on_command(102, BN_CLICKED, [this] { EnableDlgItem(103, IsDlgButtonChecked(102) == BST_CHECKED); });
    }

    // The start value also serves as a marker: after a refused entry and a cancel it must still be
    // 7.
    int count = 7;
    bool enabled = true;
    // Holds (id, code) pairs in order of arrival. Tests clear it before they act, so that they
    // compare just what their own action caused.
    std::vector<event> events;
    std::vector<int> help_requests;
    bool throw_on_ok = false;

protected:
    bool OnInitDialog() override
    {
        for (const wchar_t* item : {L"alpha", L"beta", L"gamma"})
            window()->add_item(103, item, 0, -1);
        window()->add_item(104, L"one");
        window()->add_item(104, L"two");
        // Starts the combo box on "beta", so that a later move to "gamma", index 2, is a real
        // change.
        window()->set_current_index(103, 1);
        return CDialog::OnInitDialog();
    }
    bool OnCommand(int id, int code) override
    {
        // Recorded before the base class passes the notification on, so the entry is kept even
        // when a handler throws.
        events.emplace_back(id, code);
        return CDialog::OnCommand(id, code);
    }
    void OnOK() override
    {
        // Throws before the base class gets to accept the dialog, which stands for any handler
        // that fails halfway.
        if (throw_on_ok)
            throw std::runtime_error("handler failed");
        CDialog::OnOK();
    }
    bool OnHelpRequest(const ui::help_request& request) override
    {
        help_requests.push_back(request.control_id);
        return true;
    }
    void DoDataExchange(CDataExchange& dx) override
    {
        // The same two lines serve both directions: they fill the controls from the members and,
        // on OK, read the controls back into them. Going back, the text of 105 must be an integer
        // or the exchange fails.
        DDX_Text(dx, 105, count);
        DDX_Check(dx, 102, enabled);
    }
};

class TemplateDialog : public velkor::test::ApplicationFixture {};

TEST_F(TemplateDialog, LaysOutControlsFromDialogUnitsWithTheDialogFont)
{
    ui::dialog_driver driver;
    sample_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        // Dialog units scale with the font, so the expected pixels are worked out from the same
        // font instead of being written as fixed numbers that would differ between machines.
        const ui::base_units base = ui::base_units_of(ui::dialog_font(L"MS Shell Dlg", 8));
        EXPECT_EQ(w.widget().width(), ui::dlu_to_x(200, base));
        EXPECT_EQ(w.widget().height(), ui::dlu_to_y(120, base));
        const ui::pixel_rect edit = dialog.window()->item_rect(101);
        EXPECT_EQ(edit.left, ui::dlu_to_x(10, base));
        EXPECT_EQ(edit.top, ui::dlu_to_y(10, base));
        EXPECT_EQ(edit.width, ui::dlu_to_x(80, base));
        EXPECT_EQ(edit.height, ui::dlu_to_y(14, base));
        // A combo box is as high as it is drawn, not as its drop-down list.
        EXPECT_LT(dialog.window()->item_rect(103).height, ui::dlu_to_y(60, base));
        EXPECT_EQ(w.caption(), L"Sample");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(TemplateDialog, UserActionsReachTheHandlersByIdAndCode)
{
    struct action_case {
        const char* name;
        std::function<void(ui::window_probe&)> act;
        std::vector<event> expected;
    };
    // The expected lists fix both order and number. A double click first selects the item and then
    // reports LBN_DBLCLK; typing "12" gives one EN_CHANGE for the whole text, followed by the loss
    // of focus. The box 102 starts ticked because the member enabled starts true, so unticking it
    // is a change.
    const std::vector<action_case> cases = {
        {"tick", [](ui::window_probe& w) { w.tick(102, false); }, {{102, BN_CLICKED}}},
        {"choose in a combo", [](ui::window_probe& w) { w.choose(103, L"gamma"); }, {{103, CBN_SELCHANGE}}},
        {"choose in a list", [](ui::window_probe& w) { w.choose(104, 1); }, {{104, LBN_SELCHANGE}}},
        {"double click",
         [](ui::window_probe& w) { w.double_click(104, 0); },
         {{104, LBN_SELCHANGE}, {104, LBN_DBLCLK}}},
        {"type", [](ui::window_probe& w) { w.type(105, L"12"); }, {{105, EN_CHANGE}, {105, EN_KILLFOCUS}}},
        {"help button", [](ui::window_probe& w) { w.press(IDHELP); }, {{IDHELP, BN_CLICKED}}},
    };
    for (const action_case& c : cases) {
        ui::dialog_driver driver;
        sample_dialog dialog;
        driver.on_next_window([&](ui::window_probe& w) {
            // Drops whatever was recorded up to this point, so that the comparison below sees the
            // one action.
            dialog.events.clear();
            c.act(w);
            EXPECT_EQ(dialog.events, c.expected) << c.name;
            w.press(IDCANCEL);
        });
        dialog.DoModal();
    }
}

TEST_F(TemplateDialog, ProgramChangesDoNotNotifyAndKeepTypedText)
{
    ui::dialog_driver driver;
    sample_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        // Typing does notify; the list is cleared right after, so that only changes made by the
        // program could fill it again.
        w.type(105, L"123");
        dialog.events.clear();
        // A state update that writes the same values back changes nothing.
        ASSERT_TRUE(dialog.UpdateData(true));
        // The call before has read 123 into count; this one writes the same number back, which
        // must not look like an edit by the user.
        ASSERT_TRUE(dialog.UpdateData(false));
        dialog.window()->set_item_text(105, L"123");
        // The combo box really moves from index 1 to 2 here, so the silence is tested on a true
        // change and not just on an equal value.
        dialog.window()->set_current_index(103, 2);
        dialog.window()->set_current_index(104, 0);
        EXPECT_TRUE(dialog.events.empty());
        EXPECT_EQ(w.state(103).current, 2);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(TemplateDialog, DataExchangeFillsControlsAndReadsThemBackOnOk)
{
    ui::dialog_driver driver;
    sample_dialog dialog;
    // Members set before DoModal are what the controls show once the window is open.
    dialog.count = 42;
    dialog.enabled = false;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(105).text, L"42");
        EXPECT_EQ(w.state(102).checked, BST_UNCHECKED);
        // Typing replaces the old "42", and the blanks around the number are accepted: " 17 " is
        // read back as 17.
        w.type(105, L" 17 ");
        w.tick(102);
        // Shows that the click handler ran: ticking 102 is what enables the combo box.
        EXPECT_TRUE(w.state(103).enabled);
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.count, 17);
    EXPECT_TRUE(dialog.enabled);
}

TEST_F(TemplateDialog, BadNumbersGetAMessageAndLeaveTheDialogOpen)
{
    // The whole text must be a number: "12abc" and "1.5" start with digits and are still refused,
    // "4 2" has a blank inside, and an empty text does not count as zero.
    const std::vector<std::wstring> bad = {L"abc", L"12abc", L"", L"1.5", L"4 2"};
    for (const std::wstring& text : bad) {
        ui::dialog_driver driver;
        sample_dialog dialog;
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(105, text);
            w.press(IDOK);
            // A failed exchange must stop OK from closing the window. That is why the run has to
            // be ended with Cancel below, and why DoModal returns IDCANCEL.
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(driver.last_message(), L"Please enter an integer.");
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // The bad text must not have reached the member, not even the leading 12 of "12abc".
        EXPECT_EQ(dialog.count, 7);
    }
}

TEST_F(TemplateDialog, DigitsOnlyEditsRefuseLetters)
{
    ui::dialog_driver driver;
    sample_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(101, L"12");
        // The text is refused as a whole: the 9 is not taken either, and the earlier "12" stays.
        w.type(101, L"x9");
        EXPECT_EQ(w.state(101).text, L"12");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

// A box that refuses typing is drawn on the dialog's face, so that none
// looks as if it took typing it ignores; one that only shows what a button
// put there is out of the Tab order until it is made to take typing, and a
// click on it takes the keys away from the control that had them.
TEST_F(TemplateDialog, ReadOnlyBoxesAreDrawnReadOnly)
{
    // The boxes cover the ways to be read-only: the readonly style on single-line, multi-line and
    // rich edits, and the filename style of 203, which has the same effect without naming
    // readonly. 201 and 206 take typing, for comparison.
    const char* const script = "dialog 200 200 120\n"
                               "  font 8 \"MS Shell Dlg\"\n"
                               "  control 201 Edit \"\" 10 10 80 14\n"
                               "  control 202 Edit \"\" 10 30 80 14 readonly\n"
                               "  control 203 Edit \"\" 10 50 80 14 filename\n"
                               "  control 204 Edit \"\" 100 10 80 40 multiline readonly\n"
                               "  control 205 RichEdit20W \"\" 100 60 80 40 readonly\n"
                               "  control 206 Edit \"\" 10 70 80 30 multiline\n"
                               "  control 207 Edit \"\" 10 90 80 14 readonly tabstop\n"
                               "  control 2 Button \"Cancel\" 95 100 50 14\n"
                               "end\n";
    struct box_case {
        int id;
        bool read_only;
        bool takes_focus;
    };
    // A read-only single-line box, 202 or 203, is left out of the Tab order unless it has the
    // tabstop style, as 207 does. The multi-line box 204 and the rich edit 205 keep their place in
    // it although they are read-only.
    const box_case cases[] = {{201, false, true}, {202, true, false}, {203, true, false}, {204, true, true},
                              {205, true, true},  {206, false, true}, {207, true, true}};
    ui::dialog_driver driver;
    CDialog dialog(200, script);
    // The checks sit in a callback, so the test would pass without checking anything if no window
    // opened; this flag rules that out.
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        for (const box_case& c : cases) {
            EXPECT_EQ(w.state(c.id).read_only, c.read_only) << c.id;
            EXPECT_EQ(w.state(c.id).drawn_read_only, c.read_only) << c.id;
            // The focus policy is a set of bits, so Tab and click are tested one by one: a box may
            // take the focus on a click and still be skipped by Tab.
            EXPECT_EQ((w.control(c.id)->focusPolicy() & Qt::TabFocus) != 0, c.takes_focus) << c.id;
            // A click on any box takes the keys from the control that had them.
            EXPECT_TRUE(w.control(c.id)->focusPolicy() & Qt::ClickFocus) << c.id;
        }
        EXPECT_THROW(w.type(203, L"typed"), std::logic_error);
        // Read-only can be switched off while the window is open, and the box must then join the
        // Tab order as well as take text.
        dialog.window()->set_read_only(202, false);
        EXPECT_TRUE(w.control(202)->focusPolicy() & Qt::TabFocus);
        w.type(202, L"typed");
        EXPECT_EQ(w.state(202).text, L"typed");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(opened);
}

TEST_F(TemplateDialog, AnExceptionOfAHandlerEndsTheRunAndComesOut)
{
    ui::dialog_driver driver;
    sample_dialog dialog;
    dialog.throw_on_ok = true;
    // The handler throws inside the modal run, so the exception has to travel through that run to
    // reach the caller of DoModal.
    driver.on_next_window([&](ui::window_probe& w) { w.press(IDOK); });
    EXPECT_THROW(
        {
            try {
                dialog.DoModal();
            } catch (const std::runtime_error& error) {
                // The text is checked in an inner catch and the exception thrown on, because
                // EXPECT_THROW looks at the type alone.
                EXPECT_STREQ(error.what(), "handler failed");
                throw;
            }
        },
        std::runtime_error);
    // A run that ends by an exception must also take down its window.
    EXPECT_FALSE(dialog.has_window());
}

// A modeless window whose handler fails stays open and tells the user why.
TEST_F(TemplateDialog, AFailingHandlerOfAModelessWindowIsShownWithItsReason)
{
    sample_dialog dialog;
    dialog.throw_on_ok = true;
    // Create returns while the window stays open, so there is no DoModal call waiting that could
    // hand an exception to the caller; the reason has to be shown as a message.
    ASSERT_TRUE(dialog.Create(nullptr));
    auto* widget = static_cast<QWidget*>(dialog.window()->native_widget());
    ui::dialog_driver driver;
    // The window was opened before the driver existed, so the probe is put on its widget directly
    // instead of through on_next_window.
    ui::window_probe probe(*widget);
    probe.press(IDOK);
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(driver.last_message(), L"handler failed");
    EXPECT_TRUE(dialog.window()->is_open());
    // The failed OK has left the window open, so the test closes it itself.
    dialog.DestroyWindow();
}

TEST_F(TemplateDialog, FOneAsksForHelpOnTheFocusedControl)
{
    ui::dialog_driver driver;
    sample_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        // The window is activated first, since a control gets the keyboard focus only in the
        // active window; F1 is then asked for on edit 105.
        w.widget().activateWindow();
        w.control(105)->setFocus();
        w.key(Qt::Key_F1);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    ASSERT_EQ(dialog.help_requests.size(), 1u);
    EXPECT_EQ(dialog.help_requests[0], 105);
}

TEST_F(TemplateDialog, ScriptedAnswersStandInForTheUser)
{
    ui::dialog_driver driver;
    // One answer serves one window: the first run uses it up, and the second finds the queue
    // empty.
    driver.answer_next_window(IDOK);
    sample_dialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Nothing queued: closed at once with the answer that changes nothing.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Both runs are recorded, the one that was answered and the one that was closed for lack of an
    // answer.
    ASSERT_EQ(driver.shown().size(), 2u);
    EXPECT_EQ(driver.shown()[0].window, "dialog 100");
    EXPECT_EQ(driver.shown()[0].caption, L"Sample");
}

TEST_F(TemplateDialog, AnchoredControlsFollowTheEdgesOfAResizableDialog)
{
    ui::dialog_driver driver;
    sample_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        ui::dialog_window& window = *dialog.window();
        // A control tied to opposite edges stretches with the dialog, while one tied only to the
        // right and bottom moves and keeps its size.
        window.anchor_item(104, ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
        window.anchor_item(IDOK, ANCHOR_RIGHT | ANCHOR_BOTTOM);
        // The rectangles are taken before the resize, so the checks compare differences: 40 wider
        // and 30 higher for the list, 40 to the right and 30 down for OK.
        const ui::pixel_rect list = window.item_rect(104);
        const ui::pixel_rect ok = window.item_rect(IDOK);
        w.widget().resize(w.widget().width() + 40, w.widget().height() + 30);
        EXPECT_EQ(window.item_rect(104).width, list.width + 40);
        EXPECT_EQ(window.item_rect(104).height, list.height + 30);
        EXPECT_EQ(window.item_rect(IDOK).left, ok.left + 40);
        EXPECT_EQ(window.item_rect(IDOK).top, ok.top + 30);
        EXPECT_EQ(window.item_rect(IDOK).width, ok.width);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

// A child dialog embedded in a host dialog, reached through the host's window.
const char* const host_script = "dialog 200 150 80\n"
                                "  caption \"Host\"\n"
                                "  control 9901 Static \"\" 5 5 140 50 frame\n"
                                "  control 1 Button \"OK\" 95 60 50 14\n"
                                "end\n";
// Has its own control id, 301, which the host's template does not contain; finding it through the
// host shows that the child is really inside.
const char* const child_script = "dialog 201 100 40\n"
                                 "  style child control\n"
                                 "  control 301 Button \"Inner\" 5 5 60 10 autocheckbox\n"
                                 "end\n";

// Handles its own check box and counts the clicks, so that a test can tell whether a notification
// reached the child rather than the host.
class child_dialog : public CDialog {
public:
    child_dialog() : CDialog(201, child_script)
    {
        on_command(301, BN_CLICKED, [this] { ++clicks; });
    }
    int clicks = 0;
};

// Owns the child as a member, so the child object lives as long as the host object, longer than
// either window.
class host_dialog : public CDialog {
public:
    host_dialog() : CDialog(200, host_script) {}
    child_dialog child;

protected:
    bool OnInitDialog() override
    {
        // The child's window must exist before it can be placed, and the host's window before the
        // frame can be measured; OnInitDialog is where both hold. The child goes 2 pixels inside
        // the top left corner of the frame.
        child.Create(this);
        const ui::pixel_rect frame = window()->item_rect(9901);
        window()->place_child(*child.window(), frame.left + 2, frame.top + 2);
        return true;
    }
};

TEST_F(TemplateDialog, ChildDialogsSitOverThePlaceholderAndHandleTheirControls)
{
    ui::dialog_driver driver;
    host_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        // The host's probe finds the child's control by id, so ids have to be unique across the
        // two dialogs.
        ASSERT_NE(w.control(301), nullptr);
        w.tick(301);
        const ui::pixel_rect frame = dialog.window()->item_rect(9901);
        const QWidget* child = static_cast<QWidget*>(dialog.child.window()->native_widget());
        EXPECT_EQ(child->pos(), QPoint(frame.left + 2, frame.top + 2));
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.child.clicks, 1);
    // The child's window has gone with the host's run, but the object is still there, which is why
    // clicks can be read above.
    EXPECT_FALSE(dialog.child.has_window());
}

// Restores an environment variable when the test ends.
class saved_env {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; string
    // literals do. The value is copied before unsetenv, since the text that getenv points to may
    // not survive that call.
    explicit saved_env(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name))
            value_ = value;
        ::unsetenv(name);
    }
    ~saved_env()
    {
        // A variable that was not set at the start has no saved value, and nothing is put back for
        // it.
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

// Uses no application fixture, because the point is what happens when the dialog has to start
// without a display.
TEST(TemplateDialogHeadless, FailsAtOnceWithoutADisplay)
{
    // The variables are removed together, since a display could be found through any one of them.
    // The guards are named objects and last to the end of the test, so DoModal runs while they are
    // unset.
    const saved_env platform("QT_QPA_PLATFORM"), x11("DISPLAY"), wayland("WAYLAND_DISPLAY");
    sample_dialog dialog;
    try {
        dialog.DoModal();
        // Reached only if DoModal returns normally, which would mean that the missing display went
        // unnoticed.
        ADD_FAILURE() << "a dialog was shown without a display";
    } catch (const std::runtime_error& error) {
        // The message names the dialog by its caption and lists the three variables, so the user
        // can see what to set.
        EXPECT_STREQ(error.what(),
                     "The dialog \"Sample\" cannot be shown: there is no display (DISPLAY, WAYLAND_DISPLAY and "
                     "QT_QPA_PLATFORM are unset).");
    }
}

}  // namespace
