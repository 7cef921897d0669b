// An edit operation that meets a full disk in a GeoPackage: SQLite ends the
// transaction itself after the failed write, and what other programs read
// afterwards (the rows and the stored feature count) is the file as it was.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <string>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

void insert_rows(ITable* table, int count, const std::wstring& text)
{
    ICursorPtr cursor = table->Insert(true);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    buffer->put_Value(table->FindField(L"note"), VARIANT(text));
    for (int i = 0; i < count; ++i)
        cursor->InsertRow(buffer);
    cursor->Flush();
}

// Runs `work` on the GeoPackage's table "items" in a child whose writes fail
// past `limit` bytes a file; what it reports, or the first failure's text.
std::string in_a_full_child(const fs::path& geopackage, unsigned long limit,
                            const std::function<std::string(IWorkspaceEdit*, ITable*)>& work)
{
    faults::test::ChildSetup full;
    full.file_size_limit = limit;
    const auto [outcome, finished] = faults::test::report_of_child(
        [&]() -> std::string {
            try {
                IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(geopackage));
                ITablePtr table = IFeatureWorkspacePtr(workspace)->OpenTable(L"items");
                // GDAL now holds the count it keeps up while rows are added.
                table->RowCount(nullptr);
                return work(IWorkspaceEditPtr(workspace), table);
            } catch (const _com_error& error) {
                return "failed: " + com::utf8_from_wide(error.Description());
            }
        },
        full);
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    return outcome;
}

// Adds rows in an operation until the disk takes no more, then aborts it.
std::string fill_and_abort(IWorkspaceEdit* edit, ITable* table)
{
    edit->StartEditOperation();
    try {
        for (int i = 0; i < 1000; ++i)
            insert_rows(table, 100, std::wstring(200, L'x'));
        return "the disk never filled";
    } catch (const _com_error&) {
        // The full disk.
    }
    try {
        edit->AbortEditOperation();
    } catch (const _com_error& error) {
        return "abort: " + com::utf8_from_wide(error.Description());
    }
    edit->StopEditing(false);
    return "aborted";
}

// The rows of "items" and the count GDAL (ogrinfo) reports, read afresh.
std::pair<long long, long long> rows_and_stored_count(const fs::path& geopackage)
{
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(geopackage.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset)
        return {-1, -1};
    OGRLayer* layer = dataset->GetLayerByName("items");
    const long long stored = layer ? layer->GetFeatureCount(FALSE) : -1;
    long long rows = -1;
    if (OGRLayer* counted = dataset->ExecuteSQL("SELECT count(*) FROM items", nullptr, nullptr)) {
        if (std::unique_ptr<OGRFeature> row{counted->GetNextFeature()})
            rows = row->GetFieldAsInteger64(0);
        dataset->ReleaseResultSet(counted);
    }
    return {rows, stored};
}

class EditFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
        insert_rows(create_note_table(IFeatureWorkspacePtr(workspace), L"items"), 3, L"kept");
    }
    fs::path geopackage() const { return dir_ / "data.gpkg"; }
    unsigned long room() const { return fs::file_size(geopackage()) + (128ul << 10); }

    velkor::test::TempDir dir_;
};

TEST_F(EditFullDisk, TheOperationIsDiscardedAndTheStoredCountStaysTrue)
{
    const std::string outcome = in_a_full_child(geopackage(), room(), [](IWorkspaceEdit* edit, ITable* table) {
        edit->StartEditing(false);
        return fill_and_abort(edit, table);
    });
    EXPECT_EQ(outcome, "aborted");
    EXPECT_EQ(rows_and_stored_count(geopackage()), std::make_pair(3ll, 3ll));
}

// SQLite's own rollback also takes what the session's earlier operations
// wrote: the abort says so.
TEST_F(EditFullDisk, AnAbortThatTakesTheSessionsEarlierEditsSaysSo)
{
    const std::string outcome = in_a_full_child(geopackage(), room(), [](IWorkspaceEdit* edit, ITable* table) {
        edit->StartEditing(false);
        edit->StartEditOperation();
        insert_rows(table, 2, L"earlier");
        edit->StopEditOperation();
        return fill_and_abort(edit, table);
    });
    EXPECT_NE(outcome.find("abort: "), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("unsaved edits"), std::string::npos) << outcome;
    EXPECT_EQ(rows_and_stored_count(geopackage()), std::make_pair(3ll, 3ll));
}

// A caller that goes on to save after the failed write.
TEST_F(EditFullDisk, SavingAfterTheFailedWriteFailsAndTheStoredCountStaysTrue)
{
    const std::string outcome = in_a_full_child(geopackage(), room(), [](IWorkspaceEdit* edit, ITable* table) {
        edit->StartEditing(false);
        edit->StartEditOperation();
        try {
            for (int i = 0; i < 1000; ++i)
                insert_rows(table, 100, std::wstring(200, L'x'));
        } catch (const _com_error&) {
            // The full disk.
        }
        edit->StopEditOperation();
        edit->StopEditing(true);
        return std::string("saved");
    });
    EXPECT_NE(outcome.find("failed: Cannot save the edits"), std::string::npos) << outcome;
    EXPECT_EQ(rows_and_stored_count(geopackage()), std::make_pair(3ll, 3ll));
}

}  // namespace
}  // namespace gdb::test
