// The workbook of Export Data to MS Excel read by other programs: openpyxl
// for cell types and formats, LibreOffice converting it to CSV; and what a
// cancelled export leaves (nothing).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/excel_sheet_writer.h"
#include "platform/com/ole_date.h"
#include "platform/geodatabase/cursor.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line endings as they are on disk, so comparisons are byte for byte. A file
// that can't be opened gives an empty string, which makes the caller's comparison fail rather than
// throw.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every cell as "row,column: python type repr | number format | bold".
std::string cells_by_openpyxl(const fs::path& workbook)
{
    // The script is written beside the workbook, so dump.py shows up in any later listing of that
    // folder.
    const fs::path script = workbook.parent_path() / "dump.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before python runs it. An empty cell is skipped only if its format is General: a null in a
    // text column still prints, as "3,5: NoneType None | @".
    std::ofstream(script) << "import sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in sheet.iter_rows():\n"
                             "    for c in row:\n"
                             "        if c.value is None and c.number_format == 'General': continue\n"
                             "        print(f'{c.row},{c.column}: {type(c.value).__name__} {c.value!r} | "
                             "{c.number_format} | {c.font.b}')\n";
    return command_output("/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "'");
}

// With hour and minute left at 0 the result is a whole number of days, while a time adds a
// fraction: 13:30 adds 0.5625. The tests use both kinds because the workbook formats them
// differently.
DATE ole_date(int year, int month, int day, int hour = 0, int minute = 0)
{
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(day);
    time.wHour = static_cast<std::uint16_t>(hour);
    time.wMinute = static_cast<std::uint16_t>(minute);
    DATE date = 0;
    SystemTimeToVariantTime(time, date);
    return date;
}

// googletest builds a new fixture for each test, so each one starts with its own folder and table,
// and files left by one test can't disturb the counts in another.
class ExcelSheetWriter : public testing::Test {
protected:
    void SetUp() override
    {
        IWorkspacePtr gpkg = gdb::test::create_workspace(Kind::GeoPackage, dir_.path());
        wells_ = create_table(gpkg.get(), L"wells", esriGeometryPoint,
                              {{L"CODE", esriFieldTypeString, 10},
                               {L"N", esriFieldTypeInteger},
                               {L"DEPTH", esriFieldTypeDouble},
                               {L"DRILLED", esriFieldTypeDate},
                               {L"NOTE", esriFieldTypeString, 20}});
        // Each value has a job: "00123" would lose its zeros if stored as a number, 2.5 and 0.125
        // are exact in binary and so print without rounding, one date has a time and the other has
        // none, and the last NOTE is null.
        add_rows(wells_.get(),
                 {{"POINT (1 2)",
                   {VARIANT(L"00123"), VARIANT(123), VARIANT(2.5), VARIANT::make_date(ole_date(2024, 3, 5)),
                    VARIANT(L"ok")}},
                  {"POINT (3 4)",
                   {VARIANT(L"A-7"), VARIANT(-4), VARIANT(0.125), VARIANT::make_date(ole_date(1999, 12, 31, 13, 30)),
                    VARIANT::make_null()}}});
    }

    std::vector<std::int32_t> indexes(const std::vector<std::wstring>& names) const
    {
        // The result follows the order of the names given, not the table's, and that order becomes
        // the column order of the sheet.
        std::vector<std::int32_t> out;
        for (const std::wstring& name : names)
            out.push_back(static_cast<std::int32_t>(wells_->Fields()->FindField(name)));
        return out;
    }

    // Exports all rows, as the search has no filter. Without a progressor the export can't be
    // cancelled.
    void write(const fs::path& path, const std::vector<std::wstring>& fields, Progressor* progressor = nullptr)
    {
        ICursorPtr cursor = wells_->Search(nullptr, false);
        write_excel_sheet(cursor.get(), wells_->Fields().get(), indexes(fields), path, progressor);
    }

    // Members are destroyed in reverse order, so wells_ lets go of the table before dir_ goes.
    // Keep dir_ declared first.
    TempDir dir_;
    ITablePtr wells_;
};

TEST_F(ExcelSheetWriter, OpenpyxlReadsBoldNamesNumbersDatesAndTextThatKeepsItsZeros)
{
    const fs::path book = dir_ / "wells.xlsx";
    // The dialog's order, not the table's.
    write(book, {L"N", L"CODE", L"DEPTH", L"DRILLED", L"NOTE"});
    // Names in row 1 are bold with the General format. Below them text has @, numbers have
    // General, and a date shows its time only if it has one.
    EXPECT_EQ(cells_by_openpyxl(book),
              "1,1: str 'N' | General | True\n"
              "1,2: str 'CODE' | General | True\n"
              "1,3: str 'DEPTH' | General | True\n"
              "1,4: str 'DRILLED' | General | True\n"
              "1,5: str 'NOTE' | General | True\n"
              "2,1: int 123 | General | False\n"
              "2,2: str '00123' | @ | False\n"
              "2,3: float 2.5 | General | False\n"
              "2,4: datetime datetime.datetime(2024, 3, 5, 0, 0) | yyyy-mm-dd | False\n"
              "2,5: str 'ok' | @ | False\n"
              "3,1: int -4 | General | False\n"
              "3,2: str 'A-7' | @ | False\n"
              "3,3: float 0.125 | General | False\n"
              "3,4: datetime datetime.datetime(1999, 12, 31, 13, 30) | yyyy-mm-dd hh:mm:ss | False\n"
              "3,5: NoneType None | @ | False\n");
    // Nothing but the workbook is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data.gpkg", "dump.py", "wells.xlsx"}));
}

TEST_F(ExcelSheetWriter, LibreOfficeConvertsTheWorkbookToTheSameRows)
{
    // The shell's command -v prints nothing for a program it can't find, and the test is then
    // skipped, not failed.
    if (command_output("command -v soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    const fs::path book = dir_ / "wells.xlsx";
    write(book, {L"CODE", L"N", L"DEPTH", L"DRILLED"});
    // Its own profile folder: the test may run as root or beside a running office.
    const fs::path profile = dir_ / "profile";
    // The CSV takes the workbook's base name, hence wells.csv. The command's output is ignored: if
    // the conversion fails, no CSV appears and the comparison below sees an empty string.
    command_output("cd '" + dir_.path().string() + "' && soffice -env:UserInstallation=file://" + profile.string() +
                   " --headless --convert-to csv --outdir '" + dir_.path().string() + "' '" + book.string() + "'");
    // The CSV holds cells as displayed, so this also checks the date formats: the second date gets
    // its seconds from hh:mm:ss.
    EXPECT_EQ(read_text(dir_ / "wells.csv"),
              "CODE,N,DEPTH,DRILLED\n"
              "00123,123,2.5,2024-03-05\n"
              "A-7,-4,0.125,1999-12-31 13:30:00\n");
}

TEST_F(ExcelSheetWriter, ACancelledExportLeavesNoFileAndAnOlderWorkbookAsItWas)
{
    const fs::path book = dir_ / "wells.xlsx";
    // Plain text, not a real workbook, so even a partial overwrite would show in the comparison
    // below.
    std::ofstream(book) << "older";
    HeadlessProgressTracker tracker;
    std::unique_ptr<Progressor> progressor = tracker.create_progressor();
    // The cancel is already pending when the export starts, so the writer has to notice it even
    // though the table has just two rows.
    tracker.request_cancel();
    EXPECT_THROW(write(book, {L"CODE"}, progressor.get()), OperationCancelledException);
    EXPECT_EQ(read_text(book), "older");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path()))
        ++files;
    // dump.py is not counted here because this test never calls cells_by_openpyxl.
    EXPECT_EQ(files, 2) << "data.gpkg and the older workbook, no scratch file";
}

TEST_F(ExcelSheetWriter, AnEmptyTableGivesOnlyTheBoldHeader)
{
    IQueryFilterPtr none = gdb::new_query_filter();
    // The largest N in the table is 123, so no row matches.
    none->put_WhereClause(L"N > 1000");
    const fs::path book = dir_ / "none.xlsx";
    // The search is made here because write() takes no filter.
    ICursorPtr cursor = wells_->Search(none.get(), false);
    write_excel_sheet(cursor.get(), wells_->Fields().get(), indexes({L"CODE", L"N"}), book, nullptr);
    EXPECT_EQ(cells_by_openpyxl(book), "1,1: str 'CODE' | General | True\n1,2: str 'N' | General | True\n");
}

}  // namespace
}  // namespace velkor::test
