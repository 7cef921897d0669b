// The callout dialogs through the dialog driver: the style dialog's effect
// and colours, the pattern dialog's default, check and insertion menus.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "callout/callout_style_dlg.h"
#include "callout/layer_pattern_dlg.h"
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

TEST_F(CalloutDialogs, StyleDialogSetsTheEffectAndColoursOnlyOnOk)
{
    struct Case {
        std::int32_t effect_given;
        std::wstring selected_shown;
        bool ok;
        std::int32_t effect_after;
        std::uint32_t mid_after;
    };
    const Case cases[] = {
        {9, L"Solid", true, 0, 0x00123456},
        {6, L"3 colors vecrtical gradient", true, 6, 0x00123456},
        {2, L"2 colors vecrtical gradient", false, 2, 0x00ACC0C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect_given);
        ui::dialog_driver driver;
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& window) {
            opened = true;
            EXPECT_EQ(window.caption(), L"Callout Style");
            const auto effects = window.state(res::callout_style_dlg::effect_combo);
            EXPECT_EQ(effects.items.size(), 7u);
            ASSERT_GE(effects.current, 0);
            EXPECT_EQ(effects.items[effects.current], c.selected_shown);
            EXPECT_EQ(window.state(res::callout_style_dlg::mid_colour).text, L"#c0c0ac");
            driver.answer_next_colour(0x00123456);
            window.press(res::callout_style_dlg::mid_colour);
            EXPECT_EQ(window.state(res::callout_style_dlg::mid_colour).text, L"#563412");
            window.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "callout_style_dialog.png");
            window.press(c.ok ? IDOK : IDCANCEL);
        });
        dialog_of<CDlgAdvancedCCStyle> dialog(static_cast<CDialog*>(nullptr));
        dialog.fill_effect = c.effect_given;
        dialog.start_colour = 0x00DFFFFF;
        dialog.mid_colour = 0x00ACC0C0;
        dialog.end_colour = 0x00708080;
        EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_TRUE(opened);
        EXPECT_EQ(dialog.fill_effect, c.effect_after);
        EXPECT_EQ(dialog.mid_colour, c.mid_after);
        EXPECT_EQ(dialog.start_colour, 0x00DFFFFFu);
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
