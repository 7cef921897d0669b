// The Customize dialog through the dialog driver, over a registry of its own.
#include "config/option_tree_ui/customize_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <stdexcept>

#include "res/dialog_ids.h"
#include "tests/config/settings_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::config {
namespace {

using Dialog = dialog_impl<dialog<CCustomizeDlg, HtmlHelp_tag, HtmlHelp_tag>, 11500>;

// Each test opens a real dialog with DoModal, which blocks until the window closes. All input and
// the checks on the open window therefore sit in a callback handed to the driver beforehand, and
// that callback has to press a closing button in the end.
class CustomizeDialog : public test::SettingsTest {
protected:
    void SetUp() override
    {
        test::SettingsTest::SetUp();
        // Qt needs the application object before any widget exists, so it is created here, ahead
        // of every dialog in the test body.
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

    // The editor's control id of a property of the component shown.
    static int editor_of(Dialog& dialog, const std::wstring& component, const std::wstring& property)
    {
        // Call this while the dialog is open, since a control id belongs to the editor built for
        // the property. The search goes through the dialog's own manager because ids are kept in
        // its components.
        for (const auto& config : dialog.manager().components()) {
            if (config->display_name() != component)
                continue;
            const PropertyBase* found = test::property_named(*config, property);
            // EXPECT_NE records the failure but does not leave the function, so the null case
            // still has to be handled by returning 0.
            EXPECT_NE(found, nullptr);
            return found ? found->control_id() : 0;
        }
        ADD_FAILURE() << "no component";
        return 0;
    }
    // What the next dialog shows for the property.
    std::wstring shown_next_time(const std::wstring& component, const std::wstring& property)
    {
        std::wstring text;
        // A new dialog is used so that the text comes from what was saved and not from edits left
        // in an earlier dialog's components.
        Dialog next(static_cast<CDialog*>(nullptr));
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(res::customize_dialog::components, component);
            text = w.state(editor_of(next, component, property)).text;
            // Cancel ends the modal loop without saving, so looking at a value leaves the registry
            // as it was.
            w.press(IDCANCEL);
        });
        next.DoModal();
        return text;
    }

private:
    // QApplication keeps references to argc and argv for as long as it lives. Static storage makes
    // them outlast every application object the fixture creates.
    static inline char name_[] = "test_config_customize";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

TEST_F(CustomizeDialog, OpensOnTheFirstComponentWithApplyDisabled)
{
    Dialog customize(static_cast<CDialog*>(nullptr));
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Customize VelkorPro");
        EXPECT_FALSE(w.state(res::customize_dialog::apply_button).enabled);
        // The topic is the help id of the component shown. Add X,Y,Z Coordinates comes first by
        // display name, so its 10002 is the topic on opening.
        EXPECT_EQ(customize.help_topic(), 10002u);  // Add X,Y,Z Coordinates
        EXPECT_TRUE(w.state(editor_of(customize, L"Add X,Y,Z Coordinates", L"addX")).visible);
        w.save_png(VELKOR_SCREENSHOT_DIR "/customize_11500.png");
        // Help opens the topic of the component shown, and nothing for one without.
        w.press(9);
        w.choose(res::customize_dialog::components, L"Update Notification");
        EXPECT_EQ(customize.help_topic(), 0u);
        w.press(9);
        w.save_png(VELKOR_SCREENSHOT_DIR "/customize_11500_update_notification.png");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(customize.DoModal(), IDCANCEL);
    std::vector<int> topics;
    // For a help window the record's answer holds the topic number. Help was pressed twice, but
    // the second press had topic 0 and opened nothing, so a single 10002 is left.
    for (const auto& record : driver.shown()) {
        if (record.window == "help")
            topics.push_back(record.answer);
    }
    EXPECT_EQ(topics, std::vector<int>{10002});
}

// The built components are offered, and every name is shown whole.
TEST_F(CustomizeDialog, ListsTheBuiltComponentsWithTheirNamesWhole)
{
    Dialog customize(static_cast<CDialog*>(nullptr));
    ui::dialog_driver driver;
    // The checks sit inside the callback. Without this flag the test would pass unnoticed if the
    // window never opened and none of them ran.
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        EXPECT_FALSE(w.state(res::customize_dialog::components).cut);
        w.choose(res::customize_dialog::components, L"Add X,Y,Z Coordinates");
        w.choose(res::customize_dialog::components, L"Update Notification");
        w.press(IDCANCEL);
    });
    customize.DoModal();
    EXPECT_TRUE(opened);
}

// The caller says which components are offered: here all but Add X,Y,Z (help id 10002).
TEST_F(CustomizeDialog, OffersOnlyTheComponentsTheCallerAdmits)
{
    Dialog customize(static_cast<CDialog*>(nullptr));
    // The filter is set before DoModal and decides by help id. Components without a topic pass 0
    // to it, so Update Notification is still admitted by this one.
    customize.offer_only([](unsigned help_id) { return help_id != 10002; });
    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        // Without the filter the first component shown would be Add X,Y,Z.
        EXPECT_NE(customize.help_topic(), 10002u);
        // Choosing a name that is not in the list throws, which is how the missing entry is
        // proved. The next choice shows that other components are still offered.
        EXPECT_THROW(w.choose(res::customize_dialog::components, L"Add X,Y,Z Coordinates"), std::logic_error);
        w.choose(res::customize_dialog::components, L"Smooth Polylines");
        w.press(IDCANCEL);
    });
    customize.DoModal();
    EXPECT_TRUE(opened);
}

TEST_F(CustomizeDialog, AnOutOfRangeValueIsRefusedAndNothingIsSaved)
{
    Dialog customize(static_cast<CDialog*>(nullptr));
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        // A valid change first, then a bad one in a component created later.
        w.choose(res::customize_dialog::components, L"Add X,Y,Z Coordinates");
        w.tick(editor_of(customize, L"Add X,Y,Z Coordinates", L"addX"), false);
        w.choose(res::customize_dialog::components, L"Smooth Polylines");
        // Smooth Polylines is edited before Convert Features to Points but was created after it.
        // The save walk stops at the latter and never reaches this value, which is why it is
        // missing from the registry at the end.
        w.type(editor_of(customize, L"Smooth Polylines", L"levelOfDetail"), L"20");
        EXPECT_TRUE(w.state(res::customize_dialog::apply_button).enabled);
        w.choose(res::customize_dialog::components, L"Convert Features to Points");
        // The lower bound is 2, so 1 is the nearest value that must be refused.
        w.type(editor_of(customize, L"Convert Features to Points", L"PointNumber"), L"1");
        w.press(IDOK);
        // Stopped at the first bad component in creation order, and showing it.
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(driver.last_message(), L"Equidistant points number: The value must be in range (2,10000)");
        EXPECT_TRUE(w.state(editor_of(customize, L"Convert Features to Points", L"PointNumber")).visible);
        // The refused OK left the window open, so it has to be closed for DoModal to return.
        // Cancel does not take back what the walk had already saved, as the stored addX shows.
        w.press(IDCANCEL);
    });
    // The answer has to be queued before DoModal, because the message box appears during the press
    // of OK inside that call.
    driver.answer_next_message_box(IDOK);
    EXPECT_EQ(customize.DoModal(), IDCANCEL);
    EXPECT_FALSE(stored(L"Convert Features to Points", L"PointNumber"));
    EXPECT_FALSE(stored(L"Smooth Polylines", L"levelOfDetail"));
    // Add X,Y,Z was created first and valid: it was saved before the walk stopped.
    EXPECT_EQ(stored(L"Add X,Y,Z Coordinates", L"addX"), text_value(L"0"));
}

TEST_F(CustomizeDialog, AValidChangeIsSavedAndOpensTheNextDialog)
{
    {
        // The inner scope destroys this dialog and its driver before shown_next_time creates its
        // own pair.
        Dialog customize(static_cast<CDialog*>(nullptr));
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(res::customize_dialog::components, L"Smooth Polylines");
            w.type(editor_of(customize, L"Smooth Polylines", L"levelOfDetail"), L"250");
            // Apply saves and leaves the dialog open, and the button goes back to disabled because
            // nothing is pending. The edit to 300 that follows shows that OK saves again after an
            // Apply: 250 is stored first, then replaced.
            w.press(res::customize_dialog::apply_button);
            EXPECT_FALSE(w.state(res::customize_dialog::apply_button).enabled);
            w.type(editor_of(customize, L"Smooth Polylines", L"levelOfDetail"), L"300");
            w.press(IDOK);
        });
        EXPECT_EQ(customize.DoModal(), IDOK);
        EXPECT_TRUE(driver.messages().empty());
    }
    EXPECT_EQ(stored(L"Smooth Polylines", L"levelOfDetail"), text_value(L"300"));
    EXPECT_EQ(shown_next_time(L"Smooth Polylines", L"levelOfDetail"), L"300");
}

TEST_F(CustomizeDialog, CancelChangesNothing)
{
    // The value is stored before the dialog is created so that it starts from 120. An unchanged
    // 120 at the end is then proof that 400 was dropped, not just that nothing was written.
    store_text(L"Smooth Polylines", L"levelOfDetail", L"120");
    {
        Dialog customize(static_cast<CDialog*>(nullptr));
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(res::customize_dialog::components, L"Smooth Polylines");
            EXPECT_EQ(w.state(editor_of(customize, L"Smooth Polylines", L"levelOfDetail")).text, L"120");
            w.type(editor_of(customize, L"Smooth Polylines", L"levelOfDetail"), L"400");
            // Moving to another component with an edit pending must not save that edit on the way;
            // only OK and Apply do.
            w.choose(res::customize_dialog::components, L"Find Duplicates");
            w.press(IDCANCEL);
        });
        EXPECT_EQ(customize.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(stored(L"Smooth Polylines", L"levelOfDetail"), text_value(L"120"));
    EXPECT_EQ(shown_next_time(L"Smooth Polylines", L"levelOfDetail"), L"120");
    // Nor does a cancelled edit of a value the registry never held come back.
    EXPECT_EQ(shown_next_time(L"Convert Features to Points", L"PointNumber"), L"10");
}

}  // namespace
}  // namespace velkor::config
