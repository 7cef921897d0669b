// Property sheets driven as a user would: tabs, leaving a page that refuses,
// Apply following the pages' changes, and the ways a sheet ends.
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/classes/cproperty_sheet.h"
#include "platform/ui/classes/gui_entry.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

// The caption is what the sheet shows as the text of the page's tab.
const char* const title_page_script = "dialog 9800 200 90\n"
                                      "  caption \"General\"\n"
                                      "  font 8 \"MS Shell Dlg\"\n"
                                      "  control -1 Static \"Report Title:\" 7 9 60 8\n"
                                      "  control 9801 Edit \"\" 70 7 120 14 autohscroll\n"
                                      "  control 9802 Button \"Show Joins\" 7 30 100 10 autocheckbox\n"
                                      "end\n";

const char* const scale_page_script = "dialog 9810 180 110\n"
                                      "  caption \"Map\"\n"
                                      "  font 8 \"MS Shell Dlg\"\n"
                                      "  control -1 Static \"Scale:\" 7 9 60 8\n"
                                      "  control 9811 Edit \"\" 70 7 60 14 number\n"
                                      "end\n";

// A page that refuses to be left without a title and counts what the sheet asks.
class title_page : public CPropertyPage {
public:
    title_page() : CPropertyPage(9800, title_page_script)
    {
        // A click on the check box marks the page as changed, which is what enables Apply on the
        // sheet. Typing in the title field has no such handler.
        on_command(9802, BN_CLICKED, [this] { SetModified(); });
    }

    std::wstring title = L"Roads";
    bool show_joins = false;
    int applied = 0;
    int cancelled = 0;

    bool OnKillActive() override
    {
        // The base call comes first because it brings the typed text into title through
        // DoDataExchange. Testing title before it would judge the old value and let an emptied
        // field pass.
        if (!CPropertyPage::OnKillActive())
            return false;
        if (title.empty()) {
            ui::gui_message_box(L"Please enter a title.", L"Velkor Pro", MB_ICONEXCLAMATION);
            return false;
        }
        return true;
    }

protected:
    // The same lines serve both directions, from members to controls and back, and dx decides
    // which.
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Text(dx, 9801, title);
        DDX_Check(dx, 9802, show_joins);
    }
    // This page counts in OnOK while scale_page counts in OnApply. The Apply button raises this
    // counter as well, so the inherited OnApply goes through OnOK.
    void OnOK() override { ++applied; }
    void OnCancel() override { ++cancelled; }
};

class scale_page : public CPropertyPage {
public:
    scale_page() : CPropertyPage(9810, scale_page_script)
    {
        // The page is marked when the edit loses the focus and not at each keystroke.
        on_command(9811, EN_KILLFOCUS, [this] { SetModified(); });
    }

    int scale = 1000;
    // Set when the page's window is created, which lets the tests tell a page that was only added
    // from one that was shown.
    bool initialised = false;
    bool refuse_apply = false;
    int applied = 0;

protected:
    bool OnInitDialog() override
    {
        initialised = true;
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, 9811, scale); }
    bool OnApply() override
    {
        // Refusing before the count means that applied holds accepted attempts only.
        if (refuse_apply)
            return false;
        ++applied;
        return true;
    }
};

class PropertySheet : public velkor::test::ApplicationFixture {
protected:
    // Opens a sheet with both pages and runs the steps while DoModal blocks, so the driver needs
    // them beforehand. The messages are copied out because the driver ends with this function,
    // whereas the pages belong to the fixture and can be examined afterwards.
    int run(const std::function<void(ui::window_probe&)>& steps)
    {
        CPropertySheet sheet(L"Options");
        sheet.AddPage(general);
        sheet.AddPage(map);
        ui::dialog_driver driver;
        driver.on_next_window(steps);
        const int result = sheet.DoModal();
        messages = driver.messages();
        return result;
    }

    // Each test gets a new fixture object, so the pages start with their default values and zero
    // counters.
    title_page general;
    scale_page map;
    std::vector<std::wstring> messages;
};

TEST_F(PropertySheet, ShowsATabPerPageAndCreatesAPageWhenFirstShown)
{
    run([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Options");
        const ui::control_state tabs = w.state(AFX_IDC_TAB_CONTROL);
        EXPECT_EQ(tabs.items, (std::vector<std::wstring>{L"General", L"Map"}));
        EXPECT_EQ(tabs.current, 0);
        EXPECT_EQ(w.state(9801).text, L"Roads");
        EXPECT_FALSE(w.state(ID_APPLY_NOW).enabled);
        // Adding a page does not create its window; that waits until its tab is first chosen.
        EXPECT_FALSE(map.initialised);
        w.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "property_sheet.png");

        w.choose(AFX_IDC_TAB_CONTROL, L"Map");
        EXPECT_TRUE(map.initialised);
        EXPECT_EQ(w.state(9811).text, L"1000");
        EXPECT_EQ(w.state(AFX_IDC_TAB_CONTROL).current, 1);
        // The probe refuses to type into a control on a hidden page, so a step cannot do what a
        // user could not.
        EXPECT_THROW(w.type(9801, L"hidden page"), std::logic_error);
        w.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "property_sheet_map.png");
        w.press(IDCANCEL);
    });
}

TEST_F(PropertySheet, APageThatRefusesToBeLeftKeepsItsTab)
{
    run([&](ui::window_probe& w) {
        w.type(9801, L"");
        // Leaving the tab asks the general page first. Its title is now empty, so it shows its
        // message and refuses, the first tab stays, and the second page is not created.
        w.choose(AFX_IDC_TAB_CONTROL, 1);
        EXPECT_EQ(w.state(AFX_IDC_TAB_CONTROL).current, 0);
        EXPECT_TRUE(w.state(9801).visible);
        EXPECT_FALSE(map.initialised);
        // OK asks the active page in the same way, which gives the second of the two messages and
        // keeps the sheet open.
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        w.type(9801, L"Rivers");
        w.choose(AFX_IDC_TAB_CONTROL, 1);
        EXPECT_EQ(w.state(AFX_IDC_TAB_CONTROL).current, 1);
        w.press(IDOK);
    });
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Please enter a title.", L"Please enter a title."}));
    EXPECT_EQ(general.title, L"Rivers");
}

TEST_F(PropertySheet, ApplyFollowsThePagesChanges)
{
    run([&](ui::window_probe& w) {
        // The tick raises BN_CLICKED, the page calls SetModified, and Apply becomes available. A
        // successful Apply disables it again.
        w.tick(9802);
        EXPECT_TRUE(w.state(ID_APPLY_NOW).enabled);
        w.press(ID_APPLY_NOW);
        EXPECT_TRUE(w.is_open());
        EXPECT_FALSE(w.state(ID_APPLY_NOW).enabled);
        EXPECT_EQ(general.applied, 1);
        EXPECT_TRUE(general.show_joins);
        EXPECT_EQ(map.applied, 0);  // never shown, never applied
        w.choose(AFX_IDC_TAB_CONTROL, 1);
        w.type(9811, L"2500");
        EXPECT_TRUE(w.state(ID_APPLY_NOW).enabled);
        // The typed 2500 is still only in the control at this point, and Cancel ends the sheet
        // without bringing it into scale.
        w.press(IDCANCEL);
    });
    EXPECT_EQ(map.scale, 1000);  // the cancelled page kept its value
    // Cancel reaches the general page although the other tab is in front and its own change was
    // already applied.
    EXPECT_EQ(general.cancelled, 1);
}

TEST_F(PropertySheet, EndsAsItsButtonsSay)
{
    struct ending {
        const char* name;
        std::function<void(ui::window_probe&)> steps;
        int result;
        int title_applied;
        int scale_applied;
        int scale;
    };
    // OK applies the pages that were created: on the first tab that is the title page alone,
    // counts 1 and 0. After visiting the second tab both count 1, and the typed 2500 arrives in
    // scale. Cancel and Escape apply nothing, but the 1 from an earlier Apply stays although the
    // result is IDCANCEL.
    const ending endings[] = {
        {"OK on the first page", [](ui::window_probe& w) { w.press(IDOK); }, IDOK, 1, 0, 1000},
        {"OK after the second page",
         [](ui::window_probe& w) {
             w.choose(AFX_IDC_TAB_CONTROL, 1);
             w.type(9811, L"2500");
             w.press(IDOK);
         },
         IDOK, 1, 1, 2500},
        {"Cancel", [](ui::window_probe& w) { w.press(IDCANCEL); }, IDCANCEL, 0, 0, 1000},
        {"Escape", [](ui::window_probe& w) { w.key(Qt::Key_Escape); }, IDCANCEL, 0, 0, 1000},
        {"Apply, then Cancel",
         [](ui::window_probe& w) {
             w.tick(9802);
             w.press(ID_APPLY_NOW);
             w.press(IDCANCEL);
         },
         IDCANCEL, 1, 0, 1000},
    };
    for (const ending& e : endings) {
        SCOPED_TRACE(e.name);
        // New pages for each ending, since the counters and the scale of one round would otherwise
        // carry over into the next.
        title_page fresh_general;
        scale_page fresh_map;
        CPropertySheet sheet(L"Options");
        sheet.AddPage(fresh_general);
        sheet.AddPage(fresh_map);
        ui::dialog_driver driver;
        driver.on_next_window(e.steps);
        EXPECT_EQ(sheet.DoModal(), e.result);
        EXPECT_EQ(fresh_general.applied, e.title_applied);
        EXPECT_EQ(fresh_map.applied, e.scale_applied);
        EXPECT_EQ(fresh_map.scale, e.scale);
    }
}

TEST_F(PropertySheet, APageThatRefusesApplyIsShownAndTheSheetStaysOpen)
{
    map.refuse_apply = true;
    const int result = run([&](ui::window_probe& w) {
        // The second page has to be shown once, because a page that was never created is not asked
        // to apply. Going back makes the refusal come from a page that is not in front.
        w.choose(AFX_IDC_TAB_CONTROL, 1);
        w.choose(AFX_IDC_TAB_CONTROL, 0);
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        // The sheet brings the refusing page forward so that the user sees where the problem is.
        EXPECT_EQ(w.state(AFX_IDC_TAB_CONTROL).current, 1);
        map.refuse_apply = false;
        w.press(IDOK);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(result, IDOK);
    // The refused attempt was not counted, so only the second OK shows here.
    EXPECT_EQ(map.applied, 1);
}

TEST_F(PropertySheet, StartsOnTheChosenPage)
{
    // The last argument is the index of the starting page, given before any page has been added.
    // Index 1 is the second page added.
    CPropertySheet sheet(L"Options", nullptr, 1);
    sheet.AddPage(general);
    sheet.AddPage(map);
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(AFX_IDC_TAB_CONTROL).current, 1);
        EXPECT_EQ(sheet.GetActivePage(), &map);
        w.press(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(PropertySheet, APageWorksEmbeddedInAnotherWindow)
{
    const char* const host_script = "dialog 9820 220 120\n"
                                    "  caption \"Layer Properties\"\n"
                                    "  font 8 \"MS Shell Dlg\"\n"
                                    "  control 1 Button \"OK\" 110 100 50 14 defpushbutton\n"
                                    "  control 2 Button \"Cancel\" 165 100 50 14\n"
                                    "end\n";
    // Stands in for the sheet by making the calls a page expects itself. It keeps only a
    // reference, so the page must outlive the dialog.
    class host_dialog : public CDialog {
    public:
        host_dialog(const char* script, title_page& page) : CDialog(9820, script), page_(page) {}

    protected:
        bool OnInitDialog() override
        {
            // Create gives the page its window as a child of this dialog, and only then is there a
            // window to place and a page to activate.
            page_.Create(this);
            window()->place_child(*page_.window(), 0, 0);
            page_.OnSetActive();
            return CDialog::OnInitDialog();
        }
        void OnOK() override
        {
            // OnKillActive brings in the typed values and validates them, so it has to precede
            // OnApply, which is skipped if it refuses. If either says no, the base OnOK is not
            // called and the dialog stays open.
            if (page_.OnKillActive() && page_.OnApply())
                CDialog::OnOK();
        }

    private:
        title_page& page_;
    };
    host_dialog host(host_script, general);
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        // The page's controls are reached through the host's probe, as they sit inside the host's
        // window.
        w.type(9801, L"Parcels");
        w.press(IDOK);
    });
    EXPECT_EQ(host.DoModal(), IDOK);
    EXPECT_EQ(general.title, L"Parcels");
    EXPECT_EQ(general.applied, 1);
}

}  // namespace
