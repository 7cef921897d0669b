// A GeoPackage read through one connection while another one writes to it:
// the reader sees the rows written after it opened the file, also where the
// file grew past what it had read before.
#include <gtest/gtest.h>

#include <string>

#include <gdal_priv.h>
#include <sqlite3.h>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/sqlite_mapped_reads.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

void insert_points(IFeatureClass* points, int first, int count)
{
    IFeatureCursorPtr cursor = points->Insert(true);
    IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
    const long label = points->FindField(L"label");
    for (int i = first; i < first + count; ++i) {
        buffer->putref_Shape(from_wkt(("POINT (" + std::to_string(i) + " 7)").c_str()));
        buffer->put_Value(label, VARIANT(std::to_wstring(i)));
        cursor->InsertFeature(buffer);
    }
    cursor->Flush();
}

// The number of rows read and the sum of their x.
std::pair<long, double> read_all(IFeatureClass* points)
{
    long rows = 0;
    double sum = 0;
    IFeatureCursorPtr cursor = points->Search(nullptr, false);
    for (IFeaturePtr feature = cursor->NextFeature(); feature; feature = cursor->NextFeature()) {
        double x = 0, y = 0;
        IPointPtr(feature->Shape())->QueryCoords(&x, &y);
        ++rows;
        sum += x;
    }
    return {rows, sum};
}

TEST(GeoPackageSharedReading, RowsWrittenByAnotherConnectionAreReadAfterTheFileGrew)
{
    velkor::test::TempDir dir;
    IWorkspacePtr writer = create_workspace(Kind::GeoPackage, dir.path());
    IFeatureClassPtr written = create_feature_class(IFeatureWorkspacePtr(writer), L"points", esriGeometryPoint);
    insert_points(written, 0, 10);

    IFeatureWorkspacePtr reader = factory_for(Kind::GeoPackage)->OpenFromFile(writer->PathName());
    IFeatureClassPtr read = reader->OpenFeatureClass(L"points");
    EXPECT_EQ(read_all(read), std::make_pair(10L, 45.0));

    // Thousands of rows: many new pages at the end of the file.
    insert_points(written, 10, 20000);
    const double n = 20010;
    EXPECT_EQ(read_all(read), std::make_pair(20010L, n * (n - 1) / 2));
}

sqlite3_int64 mapped_size(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA mmap_size", -1, &statement, nullptr);
    const sqlite3_int64 size = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return size;
}

TEST(GeoPackageSharedReading, ALocalFileIsMappedAsFarAsSQLiteAllows)
{
    velkor::test::TempDir dir;
    // The largest map this SQLite gives, asked for on a scratch file.
    sqlite3* scratch = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "scratch.sqlite").c_str(), &scratch), SQLITE_OK);
    sqlite3_exec(scratch, "PRAGMA mmap_size = 9223372036854775807", nullptr, nullptr, nullptr);
    const sqlite3_int64 largest = mapped_size(scratch);
    sqlite3_close(scratch);

    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    WorkspaceCore* core = workspace_core_of(workspace);
    ASSERT_TRUE(core && core->has_dataset());
    auto* db = static_cast<sqlite3*>(core->dataset().GetInternalHandle("SQLITE_HANDLE"));
    ASSERT_TRUE(db);
    // Classes lie past the first GiB of a large file as often as before it.
    EXPECT_GT(largest, sqlite3_int64{1} << 30);
    EXPECT_EQ(mapped_size(db), largest);
}

TEST(GeoPackageSharedReading, FilesElsewhereThanOnALocalFileSystemAreNotMapped)
{
    EXPECT_FALSE(on_local_file_system("/proc/self/status"));
    EXPECT_FALSE(on_local_file_system("/no/such/file.gpkg"));
}

// Reads are unmapped while the guard lives, and mapped as before after it.
TEST(GeoPackageSharedReading, UnmappedReadsEndWithTheMapAsItWas)
{
    velkor::test::TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "data.gpkg").string().c_str(), &db), SQLITE_OK);
    for (const long long before : {0LL, 1LL << 30}) {
        SCOPED_TRACE(before);
        sqlite3_exec(db, ("PRAGMA mmap_size = " + std::to_string(before)).c_str(), nullptr, nullptr, nullptr);
        {
            const UnmappedReads unmapped(db);
            EXPECT_EQ(mapped_size(db), 0);
        }
        EXPECT_EQ(mapped_size(db), before);
    }
    sqlite3_close(db);
}

}  // namespace
}  // namespace gdb::test
