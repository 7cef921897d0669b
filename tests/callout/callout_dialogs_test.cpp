// The callout dialogs through the dialog driver: the style dialog's effect
// and colours, the pattern dialog's default, check and insertion menus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>

#include <memory>

#include "callout/callout_style_dlg.h"
#include "callout/layer_pattern_dlg.h"
#include "platform/ui/colour_popup.h"
#include "res/dialog_ids.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

class CalloutDialogs : public ::testing::Test {
protected:
    static inline char name_[] = "test_callout";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_ = std::make_unique<QApplication>(argc_, argv_);
};

// The colour a colour button's face shows in its swatch.
QRgb swatch_of(ui::window_probe& window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(window.control(id));
    if (!button || button->icon().isNull())
        return 0;
    const QImage face = button->icon().pixmap(button->iconSize()).toImage();
    return face.pixel(face.width() / 3, face.height() / 2);
}

bool pressed_in(ui::window_probe& popup, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(popup.control(id));
    return button && button->isChecked();
}

// The colour buttons show their colour as a swatch and open the colour
// pop-up on it: a colour of the pop-up, "More Colors..." (the colour
// dialog) and "Automatic" (white); the values change only on OK.
TEST_F(CalloutDialogs, StyleDialogSetsTheEffectAndColoursOnlyOnOk)
{
    namespace ids = res::callout_style_dlg;
    struct Case {
        std::int32_t effect_given;
        std::wstring selected_shown;
        bool ok;
        std::int32_t effect_after;
        std::uint32_t start_after, mid_after, end_after;
    };
    const Case cases[] = {
        {9, L"Solid", true, 0, 0x00FFFFFF, 0x0000FF00, 0x00123456},
        {6, L"3 colors vecrtical gradient", true, 6, 0x00FFFFFF, 0x0000FF00, 0x00123456},
        {2, L"2 colors vecrtical gradient", false, 2, 0x00DFFFFF, 0x00C0C0C0, 0x00808080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect_given);
        ui::dialog_driver driver;
        bool opened = false;
        std::vector<std::string> popups_seen;
        // Opens the pop-up of a colour button, checks the colour it shows as
        // current (0: none of its own) and presses one of its buttons.
        const auto pop_up = [&](ui::window_probe& window, int button, int current, int pressed) {
            driver.on_next_window([&, current, pressed](ui::window_probe& popup) {
                popups_seen.push_back(popup.widget().objectName().toStdString());
                if (current != 0) {
                    EXPECT_TRUE(pressed_in(popup, current)) << "the pop-up does not show the button's colour";
                }
                EXPECT_EQ(popup.state(ui::colour_popup_default_id).text, L"Automatic");
                EXPECT_EQ(popup.state(ui::colour_popup_more_id).text, L"More Colors...");
                if (popups_seen.size() == 1)
                    popup.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "callout_style_colour_popup.png");
                // "More Colors..." opens the colour dialog, which takes a colour of one's own.
                if (pressed == ui::colour_popup_more_id)
                    driver.answer_next_colour(0x00123456);
                popup.press(pressed);
            });
            window.press(button);
        };
        driver.on_next_window([&](ui::window_probe& window) {
            opened = true;
            EXPECT_EQ(window.caption(), L"Callout Style");
            const auto effects = window.state(ids::effect_combo);
            EXPECT_EQ(effects.items.size(), 7u);
            ASSERT_GE(effects.current, 0);
            EXPECT_EQ(effects.items[effects.current], c.selected_shown);
            EXPECT_EQ(swatch_of(window, ids::mid_colour), qRgb(0xC0, 0xC0, 0xC0));
            EXPECT_EQ(swatch_of(window, ids::end_colour), qRgb(0x80, 0x80, 0x80));
            // Silver (the third colour) for Mid, grey (the second) for End.
            pop_up(window, ids::mid_colour, 3, 10);
            EXPECT_EQ(swatch_of(window, ids::mid_colour), qRgb(0, 0xFF, 0));
            pop_up(window, ids::end_colour, 2, ui::colour_popup_more_id);
            EXPECT_EQ(swatch_of(window, ids::end_colour), qRgb(0x56, 0x34, 0x12));
            pop_up(window, ids::start_colour, 0, ui::colour_popup_default_id);
            EXPECT_EQ(swatch_of(window, ids::start_colour), qRgb(0xFF, 0xFF, 0xFF));
            window.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "callout_style_dialog.png");
            window.press(c.ok ? IDOK : IDCANCEL);
        });
        dialog_of<CDlgAdvancedCCStyle> dialog(static_cast<CDialog*>(nullptr));
        dialog.fill_effect = c.effect_given;
        dialog.start_colour = 0x00DFFFFF;
        dialog.mid_colour = 0x00C0C0C0;
        dialog.end_colour = 0x00808080;
        EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_TRUE(opened);
        EXPECT_EQ(popups_seen, std::vector<std::string>(3, "OptionTreeColorPopup"));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_EQ(dialog.fill_effect, c.effect_after);
        EXPECT_EQ(dialog.start_colour, c.start_after);
        EXPECT_EQ(dialog.mid_colour, c.mid_after);
        EXPECT_EQ(dialog.end_colour, c.end_after);
    }
}

TEST_F(CalloutDialogs, PatternDialogDefaultCheckAndInsertion)
{
    TempDir dir;
    IWorkspacePtr gpkg = gdb::test::create_workspace(gdb::test::Kind::GeoPackage, dir.path());
    ITablePtr sites = create_table(gpkg.get(), L"sites", esriGeometryPoint, {{L"NAME", esriFieldTypeString, 40}});

    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& window) {
        opened = true;
        const int edit = res::layer_pattern_dlg::pattern_edit;
        // One character: replaced without a question.
        window.type(edit, L"x");
        window.press(res::layer_pattern_dlg::create_default);
        EXPECT_EQ(window.state(edit).text, L"<b>default</b>");
        EXPECT_TRUE(driver.messages().empty());
        // More: asked first; No keeps the text.
        window.type(edit, L"mine");
        driver.answer_next_message_box(IDNO);
        window.press(res::layer_pattern_dlg::create_default);
        EXPECT_EQ(window.state(edit).text, L"mine");
        EXPECT_EQ(driver.last_message(), L"Would you like to change current content to the default one?");
        // An empty text checks as verified.
        window.type(edit, L"");
        driver.answer_next_message_box(IDOK);
        window.press(res::layer_pattern_dlg::validate);
        EXPECT_EQ(driver.last_message(), L"The HTML text was verified successfully.");
        // The field value menu inserts the field's placeholder.
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(502); });
        window.press(res::layer_pattern_dlg::add_field_value);
        EXPECT_EQ(window.state(edit).text, L"%%FIELD(NAME)%%");
        window.press(IDOK);
    });
    dialog_of<CLayerPatternDlg> dialog(static_cast<CDialog*>(nullptr));
    dialog.default_content = L"<b>default</b>";
    dialog.fields = IFeatureClassPtr(sites)->Fields();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(opened);
    EXPECT_EQ(dialog.text, L"%%FIELD(NAME)%%");
}

}  // namespace
}  // namespace velkor::test
