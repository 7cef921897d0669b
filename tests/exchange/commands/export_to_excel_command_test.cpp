// Export Data to MS Excel clicked in the desktop window: the dialog driven
// as a user does, the workbook handed to the desktop's spreadsheet program
// and read back with openpyxl.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include "dialogs/export_to_excel_dlg.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/imap.h"
#include "platform/com/ole_date.h"
#include "res/dialog_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
namespace excel = res::export_to_excel_dlg;

// Row 1 and the first data row as openpyxl reads them.
std::string first_rows(const fs::path& workbook, const fs::path& scratch)
{
    // The script is written anew at each call under a fixed name, so a test that needs another
    // script in the same folder gives it another name. For the Wells layer with two fields it
    // prints the header pairs, the pairs of the first record, and then "3 2": one name row plus
    // two records, and two columns.
    const fs::path script = scratch / "rows.py";
    // The stream is a temporary that ends with this statement, so the script is flushed and closed
    // before Python reads it.
    std::ofstream(script) << "import sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in sheet.iter_rows(max_row=2):\n"
                             "    print([(c.value, c.font.b) for c in row])\n"
                             "print(sheet.max_row, sheet.max_column)\n";
    // The single quotes keep a path with blanks in one argument. The paths themselves must
    // therefore hold no single quote.
    return command_output("/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "'");
}

// The desktop's settings for the test: documents go to a folder of the
// test, and workbooks have a program (one that does nothing) or none.
class desktop_settings {
public:
    // The documents folder is only named here and not created. The environment is changed for the
    // whole process, so one object has to be gone before the next one is made; otherwise their
    // saved values get mixed.
    desktop_settings(const fs::path& root, bool spreadsheet_program) : documents(root / "documents")
    {
        const fs::path config = root / "xdg-config";
        const fs::path data = root / "xdg-data";
        fs::create_directories(config);
        fs::create_directories(data / "applications");
        // XDG tools look for the user's folders in this file under XDG_CONFIG_HOME, which is set
        // at the end of the constructor.
        std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
        // Without the two files below no program is registered for workbooks. XDG_DATA_DIRS is
        // also pointed at the test's folder, so entries in the machine's own data folders do not
        // fill the gap.
        if (spreadsheet_program) {
            // The entry ties the workbook's MIME type to the command "true", which exits at once
            // with success, so opening a workbook starts nothing that stays.
            std::ofstream(data / "applications" / "velkor-test-sheet.desktop")
                << "[Desktop Entry]\nType=Application\nName=Sheet\nExec=true %f\n"
                   "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n";
            // The entry alone only says that the program can open workbooks; this list makes it
            // the default one.
            std::ofstream(config / "mimeapps.list")
                << "[Default Applications]\n"
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=velkor-test-sheet.desktop\n";
        }
        set("XDG_CONFIG_HOME", config);
        set("XDG_DATA_HOME", data);
        set("XDG_DATA_DIRS", data);
    }
    // Puts each variable back as it was found. The names in the list differ, so the order of
    // restoring does not matter.
    ~desktop_settings()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // A copy would restore the environment a second time when it ends, perhaps under settings made
    // since.
    desktop_settings(const desktop_settings&) = delete;
    desktop_settings& operator=(const desktop_settings&) = delete;

    const fs::path documents;

private:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid after the variable changes.
    void set(const char* name, const fs::path& value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    // An empty optional stands for a variable that was not set. It has to be unset again, since a
    // variable set to an empty text is not the same thing.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Keeps the texts in the order the boxes appeared and drops the other records, such as the "url"
// one that opened_file looks for.
std::vector<std::wstring> message_boxes(const std::vector<ui::modal_record>& shown)
{
    std::vector<std::wstring> boxes;
    for (const ui::modal_record& record : shown) {
        if (record.window == "message_box")
            boxes.push_back(record.text);
    }
    return boxes;
}

// The map starts with one layer, Wells, which has one field more than a workbook may take. A test
// passes click() a step for the dialog and the answers to the boxes that follow, then judges the
// records it gets back.
class ExportToExcel : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        // The settings change while the window is already up, so they count only if the export
        // looks them up when it runs.
        desktop_ = std::make_unique<desktop_settings>(dir_.path(), true);
        gpkg_ = gdb::test::create_workspace(Kind::GeoPackage, dir_.path());
        // CODE, N and F0 to F254 make 257 columns, one over the limit of 256. With OBJECTID the
        // dialog lists 258 fields.
        std::vector<ColumnSpec> columns{{L"CODE", esriFieldTypeString, 10}, {L"N", esriFieldTypeInteger}};
        for (int i = 0; i < 255; ++i)
            columns.push_back({L"F" + std::to_wstring(i), esriFieldTypeInteger});
        wells_ = create_table(gpkg_.get(), L"wells", esriGeometryPoint, columns);
        // CODE is a text that looks like a number, beside the number itself. If the export turned
        // it into a number, the leading zeros would be lost and the two cells would be equal.
        std::vector<VARIANT> values{VARIANT(L"00123"), VARIANT(123)};
        // resize keeps the two values above and fills the other 255 columns with 7.
        values.resize(columns.size(), VARIANT(7));
        add_rows(wells_.get(), {{"POINT (1 2)", values}, {"POINT (3 4)", values}});
        ILayerPtr layer(carto::make_feature_layer(IFeatureClassPtr(wells_).get()));
        layer->put_Name(L"Wells");
        window_->document()->FocusMap()->AddLayer(layer.get());
    }

    // Clicks the command with the dialog's turn and then message boxes.
    std::vector<ui::modal_record> click(std::function<void(ui::window_probe&)> step, std::vector<int> answers = {})
    {
        // The missing command is met with EXPECT and a return, because ASSERT cannot be used in a
        // function that returns a value.
        QAction* action = window_->command_bars().find(L"ExportToExcel");
        EXPECT_TRUE(action);
        if (!action)
            return {};
        // The step and the answers must be queued before the trigger, since the dialog and its
        // boxes run their whole course inside that call.
        ui::dialog_driver driver;
        driver.on_next_window(std::move(step));
        for (int answer : answers)
            driver.answer_next_message_box(answer);
        // The commands' enabled state is brought up to date first, because triggering a disabled
        // QAction does nothing.
        window_->command_bars().update();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(driver.pending(), 0u) << "the dialog opened and every answer was taken";
        return driver.shown();
    }

    // Gives the first address handed to the desktop, or an empty text when nothing was opened.
    static std::wstring opened_file(const std::vector<ui::modal_record>& shown)
    {
        for (const ui::modal_record& record : shown) {
            if (record.window == "url")
                return record.text;
        }
        return {};
    }

    // A layer named `name` in the map over a new table of the test's GeoPackage.
    ILayerPtr add_layer(const std::wstring& name, const std::vector<ColumnSpec>& columns,
                        const std::vector<RowSpec>& rows)
    {
        // The name serves for the table, the layer and thus the entry in the dialog's list, so it
        // must be new within the GeoPackage. In the field list OBJECTID is item 0, which makes the
        // first of `columns` item 1.
        ITablePtr table = create_table(gpkg_.get(), name, esriGeometryPoint, columns);
        add_rows(table.get(), rows);
        ILayerPtr layer(carto::make_feature_layer(IFeatureClassPtr(table).get()));
        layer->put_Name(name);
        window_->document()->FocusMap()->AddLayer(layer.get());
        return layer;
    }

    // Chooses the layer and its first fields in the dialog, all records.
    static std::function<void(ui::window_probe&)> export_fields(std::wstring layer, std::vector<int> fields)
    {
        // The layer and the fields are captured by value, because the step runs after this
        // function has returned.
        return [layer, fields](ui::window_probe& w) {
            w.choose(excel::layer_list, layer);
            w.select(excel::field_list, fields);
            w.press(IDOK);
            EXPECT_FALSE(w.is_open());
        };
    }

    IWorkspacePtr gpkg_;
    ITablePtr wells_;
    // Held by pointer so that a test can drop the settings and put others in their place. As the
    // last member it is destroyed first, and the environment is restored before the workspace
    // goes.
    std::unique_ptr<desktop_settings> desktop_;
};

TEST_F(ExportToExcel, TheChosenFieldsGoToAWorkbookThatTheSpreadsheetProgramOpens)
{
    const auto shown = click([](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Export Data to MS Excel");
        EXPECT_EQ(w.state(excel::record_counts).text, L"(0/2 selected)");
        EXPECT_EQ(w.state(excel::field_list).items.size(), 258u) << "OBJECTID and the 257 columns, no shape";
        // The items are picked as N and then CODE, yet the workbook is expected to hold CODE
        // first: the columns follow the order of the list, not of the picking.
        w.select(excel::field_list, {2, 1});
        EXPECT_EQ(w.state(excel::field_counts).text, L"(2/258 fields selected)");
        w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "export_to_excel_dlg_15300.png");
        w.press(IDOK);
        EXPECT_FALSE(w.is_open());
    });
    const std::wstring url = opened_file(shown);
    // rfind with position 0 tests for a prefix only. The three slashes mean an empty host followed
    // by an absolute path.
    ASSERT_EQ(url.rfind(L"file:///", 0), 0u) << url;
    // "/Wells.xlsx" has 11 characters: the workbook is named after the layer.
    ASSERT_EQ(url.substr(url.size() - 11), L"/Wells.xlsx");
    const fs::path book = fs::path(url.substr(7));
    ASSERT_TRUE(fs::exists(book));
    EXPECT_EQ(book.parent_path(), desktop_->documents) << "kept where the user keeps documents";
    // '00123' comes back as text and 123 as a number, and only the name row is bold.
    EXPECT_EQ(first_rows(book, dir_.path()), "[('CODE', True), ('N', True)]\n[('00123', False), (123, False)]\n3 2\n");
}

TEST_F(ExportToExcel, MoreThan256FieldsAreRefusedAndTheDialogStaysOpen)
{
    // Items 1 to 257 are all fields but OBJECTID. Taking the last one off later leaves exactly
    // 256, the largest number allowed.
    std::vector<int> all(257);
    for (int i = 0; i < 257; ++i)
        all[static_cast<std::size_t>(i)] = i + 1;
    const auto shown = click(
        [&](ui::window_probe& w) {
            // OK is pressed three times in one dialog: with no field, with 257 and with 256. The
            // first two presses each use up one of the queued answers, and the dialog must survive
            // both.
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
    // Two boxes for three presses: the third selection passes without a message.
    EXPECT_EQ(boxes,
              (std::vector<std::wstring>{L"There must be at least one field to proceed!",
                                         L"Cannot export more than 256 fields (257 selected)"}));
    const std::wstring url = opened_file(shown);
    ASSERT_FALSE(url.empty());
    // Three rows are the names and two records; 256 columns show that no field was lost at the
    // limit.
    EXPECT_NE(first_rows(fs::path(url.substr(7)), dir_.path()).find("3 256"), std::string::npos);
}

TEST_F(ExportToExcel, OnlyTheRecordsTheLayerShowsAreExported)
{
    ILayerPtr layer = add_layer(
        L"Counties", {{L"STATE", esriFieldTypeString, 2}},
        {{"POINT (1 1)", {VARIANT(L"06")}}, {"POINT (2 2)", {VARIANT(L"41")}}, {"POINT (3 3)", {VARIANT(L"06")}}});
    // Two of the three rows have STATE 06, so both the count in the dialog and the workbook must
    // leave out the row with 41.
    IFeatureLayerDefinitionPtr(layer)->put_DefinitionExpression(L"STATE = '06'");
    const auto shown = click([](ui::window_probe& w) {
        w.choose(excel::layer_list, L"Counties");
        EXPECT_EQ(w.state(excel::record_counts).text, L"(0/2 selected)") << "counted as the layer shows them";
        // The prepared step is called directly on the open window, after the count has been
        // checked.
        export_fields(L"Counties", {1})(w);
    });
    const std::wstring url = opened_file(shown);
    ASSERT_FALSE(url.empty());
    EXPECT_EQ(first_rows(fs::path(url.substr(7)), dir_.path()), "[('STATE', True)]\n[('06', False)]\n3 1\n")
        << "the name row and the two records of the definition query";
}

TEST_F(ExportToExcel, ValuesTheFormatCannotHoldAreCutOrLeftEmptyWithAWarning)
{
    const std::wstring long_text(40000, L'x');
    const double infinity = std::numeric_limits<double>::infinity();
    // Each text of 40000 characters is 7233 over what a cell holds. The third row has values that
    // fit, to show that they pass unchanged beside the others.
    add_layer(L"Notes", {{L"NOTE", esriFieldTypeString, 0}, {L"VALUE", esriFieldTypeDouble}},
              {{"POINT (1 1)", {VARIANT(long_text.c_str()), VARIANT(infinity)}},
               {"POINT (2 2)", {VARIANT(long_text.c_str()), VARIANT(-infinity)}},
               {"POINT (3 3)", {VARIANT(L"short"), VARIANT(2.5)}}});
    // Only one answer is queued: both warnings have to come in a single box.
    const auto shown = click(export_fields(L"Notes", {1, 2}), {IDOK});
    EXPECT_EQ(
        message_boxes(shown),
        std::vector<std::wstring>{L"2 text(s) of field NOTE were longer than the 32767 characters a cell holds and "
                                  L"were cut.\n2 number(s) that were not finite (infinite or not a number) were "
                                  L"left as empty cells."});
    const std::wstring url = opened_file(shown);
    ASSERT_FALSE(url.empty());
    // This script prints the length of the text instead of the text. An empty cell reads as None.
    const fs::path script = dir_.path() / "cells.py";
    std::ofstream(script) << "import sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in sheet.iter_rows(min_row=2):\n"
                             "    print(len(row[0].value), row[1].value)\n";
    EXPECT_EQ(command_output("/usr/bin/python3 '" + script.string() + "' '" + fs::path(url.substr(7)).string() + "'"),
              "32767 None\n32767 None\n5 2.5\n");
}

TEST_F(ExportToExcel, WithoutASpreadsheetProgramTheUserIsToldWhereTheWorkbookIs)
{
    // The old settings must go before the new ones are made. With a plain assignment the new
    // object would be built first, and the old one's destructor would then put the earlier
    // environment back over it.
    desktop_.reset();
    desktop_ = std::make_unique<desktop_settings>(dir_.path() / "bare", false);
    const auto shown = click(export_fields(L"Wells", {1}), {IDOK});
    // With no program registered, nothing may be handed over, but the workbook must still have
    // been written.
    EXPECT_TRUE(opened_file(shown).empty());
    const fs::path book = desktop_->documents / "Wells.xlsx";
    EXPECT_TRUE(fs::exists(book));
    EXPECT_EQ(message_boxes(shown),
              std::vector<std::wstring>{L"The workbook was saved as:\n" + book.wstring() +
                                        L"\n\nNo program for spreadsheets is set up to open it."});
}

// A busy desktop may take seconds to name its program: the workbook is
// still handed to it, not reported as having none.
TEST_F(ExportToExcel, ADesktopSlowToNameItsSpreadsheetProgramStillGetsTheWorkbook)
{
    TempDir bin;
    std::ofstream(bin / "xdg-mime") << "#!/bin/sh\nsleep 5\necho velkor-test-sheet.desktop\n";
    // A script needs the execute permission to be found and run through PATH.
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The folder goes in front of the old PATH, so the slow script is found before the real tool,
    // while sh and sleep are still found behind it. Being declared after `bin`, this object ends
    // before the folder does.
    const ScopedEnv slow_first("PATH", bin.path().string() + ":" + (path ? path : "/usr/bin:/bin"));
    const auto shown = click(export_fields(L"Wells", {1}));
    EXPECT_NE(opened_file(shown), L"");
    EXPECT_EQ(message_boxes(shown), std::vector<std::wstring>{});
}

// Dates before March 1900 have no serial day in the sheet and are written as
// text, 1899-12-30 (date 0) included, whatever workspace they come from.
TEST_F(ExportToExcel, EarlyDatesAreWrittenAsTheirDateFromEveryWorkspace)
{
    // OLE dates count days from 1899-12-30: the day before is -1, the day after is 1 and
    // 1900-03-01 is 61. A workbook gives that last day the number 61 too, as it counts a 29
    // February 1900 that never was; earlier days do not agree in this way.
    const auto date = [](int year, int month, int day) {
        SYSTEMTIME time;
        time.wYear = static_cast<std::uint16_t>(year);
        time.wMonth = static_cast<std::uint16_t>(month);
        time.wDay = static_cast<std::uint16_t>(day);
        DATE value = 0;
        EXPECT_TRUE(SystemTimeToVariantTime(time, value));
        return VARIANT::make_date(value);
    };
    // The first four dates must come back as text and the last as a real date. From the file
    // geodatabase each is expected one second past midnight, from the GeoPackage without a time.
    const struct {
        Kind kind;
        const char* cells;
    } cases[] = {
        {Kind::GeoPackage,
         "'1850-01-01'\n'1899-12-29'\n'1899-12-30'\n'1899-12-31'\ndatetime.datetime(1900, 3, 1, 0, 0)\n"},
        {Kind::FileGdb,
         "'1850-01-01 00:00:01'\n'1899-12-29 00:00:01'\n'1899-12-30 00:00:01'\n'1899-12-31 00:00:01'\n"
         "datetime.datetime(1900, 3, 1, 0, 0, 1)\n"},
    };
    const fs::path script = dir_.path() / "dates.py";
    // repr puts quotes around a text and spells out a datetime, so a date written as text cannot
    // pass for a real one.
    std::ofstream(script) << "import sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in sheet.iter_rows(min_row=2):\n"
                             "    print(repr(row[0].value))\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const fs::path folder = dir_.path() / ("dates" + std::to_string(static_cast<int>(c.kind)));
        fs::create_directories(folder);
        IWorkspacePtr workspace = gdb::test::create_workspace(c.kind, folder);
        ITablePtr table = create_table(workspace.get(), L"visits", esriGeometryPoint, {{L"SEEN", esriFieldTypeDate}});
        add_rows(table.get(),
                 {{"POINT (1 1)", {date(1850, 1, 1)}},
                  {"POINT (2 2)", {date(1899, 12, 29)}},
                  {"POINT (3 3)", {date(1899, 12, 30)}},
                  {"POINT (4 4)", {date(1899, 12, 31)}},
                  {"POINT (5 5)", {date(1900, 3, 1)}}});
        // The name carries the kind, because the first round's layer is still in the map and the
        // dialog chooses by name.
        const std::wstring name = L"Visits" + std::to_wstring(static_cast<int>(c.kind));
        ILayerPtr layer(carto::make_feature_layer(IFeatureClassPtr(table).get()));
        layer->put_Name(name);
        window_->document()->FocusMap()->AddLayer(layer.get());
        const std::wstring url = opened_file(click(export_fields(name, {1})));
        ASSERT_FALSE(url.empty());
        EXPECT_EQ(
            command_output("/usr/bin/python3 '" + script.string() + "' '" + fs::path(url.substr(7)).string() + "'"),
            c.cells);
    }
}

// Every file under the test's folder, with its size and time of change.
std::vector<std::string> files_under(const fs::path& folder)
{
    // Folders themselves are not listed, so a new empty folder would go unnoticed. The time of
    // change reveals a file rewritten with the same size.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().string() + " " + std::to_string(entry.file_size()) + " " +
                            std::to_string(entry.last_write_time().time_since_epoch().count()));
    // The order of a directory walk is not specified; two lists can be compared only once sorted.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(ExportToExcel, CancelWritesNothing)
{
    // Taken after SetUp, so the GeoPackage and the settings files are part of the picture and must
    // stay untouched too.
    const std::vector<std::string> before = files_under(dir_.path());
    const auto shown = click([](ui::window_probe& w) {
        w.choose(excel::layer_list, L"Wells");
        // The choices are valid ones with which OK would export, so it is Cancel alone that keeps
        // the workbook from being written.
        w.select(excel::field_list, {1, 2});
        w.press(IDCANCEL);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_TRUE(opened_file(shown).empty());
    EXPECT_TRUE(message_boxes(shown).empty());
    EXPECT_EQ(files_under(dir_.path()), before) << "no file written, made or changed";
}

}  // namespace
}  // namespace velkor::test
