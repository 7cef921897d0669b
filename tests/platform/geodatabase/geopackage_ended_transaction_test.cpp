// SQLite ends a GeoPackage's transaction by itself when a write of its
// journal fails; the driver, still counting it open, goes on with its
// statements, each of which would then be committed on its own. None is
// kept, and the failure says what happened.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <sqlite3.h>

#include <string>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

sqlite3* connection_of(IWorkspace* workspace)
{
    return static_cast<sqlite3*>(workspace_core_of(workspace)->dataset().GetInternalHandle("SQLITE_HANDLE"));
}

// The rows of the table as another connection reads the file.
int rows_in_file(const std::filesystem::path& file, const std::string& table)
{
    sqlite3* db = nullptr;
    int rows = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + table + "\"").c_str(), -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        rows = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void insert_point(IFeatureCursor* cursor, IFeatureBuffer* buffer, int x)
{
    buffer->putref_Shape(velkor::test::from_wkt(("POINT (" + std::to_string(x) + " 1)").c_str()));
    cursor->InsertFeature(buffer);
}

TEST(GeoPackageEndedTransaction, NoRowIsCommittedOnItsOwnAndTheFailureSaysWhy)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
    IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
    {
        IFeatureCursorPtr cursor = points->Insert(true);
        insert_point(cursor, buffer, 1);
        insert_point(cursor, buffer, 2);
        cursor->Flush();
    }
    const std::filesystem::path file = dir.path() / "data.gpkg";
    ASSERT_EQ(rows_in_file(file, "points"), 2);

    IFeatureCursorPtr cursor = points->Insert(false);
    insert_point(cursor, buffer, 3);
    sqlite3* db = connection_of(workspace);
    ASSERT_EQ(sqlite3_get_autocommit(db), 0) << "the rows are written in a transaction";
    // As SQLite does after a failed write of the journal.
    ASSERT_EQ(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    std::wstring failure;
    try {
        insert_point(cursor, buffer, 4);
        cursor->Flush();
    } catch (const _com_error& error) {
        failure = error.Description();
    }
    EXPECT_NE(failure.find(L"the database discarded the edits"), std::wstring::npos) << com::utf8_from_wide(failure);
    EXPECT_EQ(rows_in_file(file, "points"), 2);
    cursor = nullptr;
    EXPECT_EQ(rows_in_file(file, "points"), 2);
}

}  // namespace
}  // namespace gdb::test
