// Export Data to MS Excel clicked in the desktop window: the dialog driven
// as a user does, the workbook handed to the desktop's spreadsheet program
// and read back with openpyxl.
#include <gtest/gtest.h>

#include <QAction>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "dialogs/export_to_excel_dlg.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/imap.h"
#include "platform/ui/dialog_driver.h"
#include "res/dialog_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/command_output.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
namespace excel = res::export_to_excel_dlg;

// Row 1 and the first data row as openpyxl reads them.
std::string first_rows(const fs::path& workbook, const fs::path& scratch)
{
    const fs::path script = scratch / "rows.py";
    std::ofstream(script) << "import sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in sheet.iter_rows(max_row=2):\n"
                             "    print([(c.value, c.font.b) for c in row])\n"
                             "print(sheet.max_row, sheet.max_column)\n";
    return command_output("/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "'");
}

class ExportToExcel : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        IWorkspacePtr gpkg = gdb::test::create_workspace(Kind::GeoPackage, dir_.path());
        std::vector<ColumnSpec> columns{{L"CODE", esriFieldTypeString, 10}, {L"N", esriFieldTypeInteger}};
        for (int i = 0; i < 255; ++i)
            columns.push_back({L"F" + std::to_wstring(i), esriFieldTypeInteger});
        wells_ = create_table(gpkg.get(), L"wells", esriGeometryPoint, columns);
        std::vector<VARIANT> values{VARIANT(L"00123"), VARIANT(123)};
        values.resize(columns.size(), VARIANT(7));
        add_rows(wells_.get(), {{"POINT (1 2)", values}, {"POINT (3 4)", values}});
        ILayerPtr layer(carto::make_feature_layer(IFeatureClassPtr(wells_).get()));
        layer->put_Name(L"Wells");
        window_->document()->FocusMap()->AddLayer(layer.get());
    }

    // Clicks the command with the dialog's turn and then message boxes.
    std::vector<ui::modal_record> click(std::function<void(ui::window_probe&)> step, std::vector<int> answers = {})
    {
        QAction* action = window_->command_bars().find(L"ExportToExcel");
        EXPECT_TRUE(action);
        if (!action)
            return {};
        ui::dialog_driver driver;
        driver.on_next_window(std::move(step));
        for (int answer : answers)
            driver.answer_next_message_box(answer);
        window_->command_bars().update();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(driver.pending(), 0u) << "the dialog opened and every answer was taken";
        return driver.shown();
    }

    static std::wstring opened_file(const std::vector<ui::modal_record>& shown)
    {
        for (const ui::modal_record& record : shown) {
            if (record.window == "url")
                return record.text;
        }
        return {};
    }

    ITablePtr wells_;
};

TEST_F(ExportToExcel, TheChosenFieldsGoToAWorkbookThatTheSpreadsheetProgramOpens)
{
    const auto shown = click([](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Export Data to MS Excel");
        EXPECT_EQ(w.state(excel::record_counts).text, L"(0/2 selected)");
        EXPECT_EQ(w.state(excel::field_list).items.size(), 258u) << "OBJECTID and the 257 columns, no shape";
        w.select(excel::field_list, {2, 1});
        EXPECT_EQ(w.state(excel::field_counts).text, L"(2/258 fields selected)");
        w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "export_to_excel_dlg_15300.png");
        w.press(IDOK);
        EXPECT_FALSE(w.is_open());
    });
    const std::wstring url = opened_file(shown);
    ASSERT_EQ(url.rfind(L"file:///", 0), 0u) << url;
    ASSERT_EQ(url.substr(url.size() - 11), L"/Wells.xlsx");
    const fs::path book = fs::path(url.substr(7));
    ASSERT_TRUE(fs::exists(book));
    EXPECT_EQ(first_rows(book, dir_.path()), "[('CODE', True), ('N', True)]\n[('00123', False), (123, False)]\n3 2\n");
}

TEST_F(ExportToExcel, MoreThan256FieldsAreRefusedAndTheDialogStaysOpen)
{
    std::vector<int> all(257);
    for (int i = 0; i < 257; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    const auto shown = click(
        [&](ui::window_probe& w) {
            w.press(IDOK);
            EXPECT_TRUE(w.is_open()) << "no field chosen";
            w.select(excel::field_list, all);
            EXPECT_EQ(w.state(excel::field_counts).text, L"(257/258 fields selected)");
            w.press(IDOK);
            EXPECT_TRUE(w.is_open());
            all.pop_back();
            w.select(excel::field_list, all);
            w.press(IDOK);
            EXPECT_FALSE(w.is_open()) << "256 fields pass";
        },
        {IDOK, IDOK});
    std::vector<std::wstring> boxes;
    for (const ui::modal_record& record : shown) {
        if (record.window == "message_box")
            boxes.push_back(record.text);
    }
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"There must be at least one field to proceed!",
                                                L"Cannot export more than 256 fields (257 selected)"}));
    const std::wstring url = opened_file(shown);
    ASSERT_FALSE(url.empty());
    EXPECT_NE(first_rows(fs::path(url.substr(7)), dir_.path()).find("3 256"), std::string::npos);
}

TEST_F(ExportToExcel, CancelWritesNothing)
{
    const auto shown = click([](ui::window_probe& w) { w.press(IDCANCEL); });
    EXPECT_TRUE(opened_file(shown).empty());
}

}  // namespace
}  // namespace velkor::test
