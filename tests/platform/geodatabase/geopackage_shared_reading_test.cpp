// A GeoPackage read through one connection while another one writes to it:
// the reader sees the rows written after it opened the file, also where the
// file grew past what it had read before; another program cutting the file
// short fails the reads, and ends no process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gdal_priv.h>
#include <sqlite3.h>

#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/geopackage/sqlite_mapped_reads.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/lone_fork.h"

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

// Another program cuts the GeoPackage short while a search reads it: the
// search fails or ends early, as a read of a damaged file does, and the
// process goes on.
TEST(GeoPackageSharedReading, AFileCutShortByAnotherProgramMidSearchEndsNoProcess)
{
    velkor::test::TempDir dir;
    std::string package;
    {
        IWorkspacePtr writer = create_workspace(Kind::GeoPackage, dir.path());
        insert_points(create_feature_class(IFeatureWorkspacePtr(writer), L"points", esriGeometryPoint), 0, 20000);
        package = com::utf8_from_wide(writer->PathName());
    }
    const pid_t reader = velkor::test::fork_when_alone();
    if (reader == 0) {
        try {
            IFeatureWorkspacePtr opened = factory_for(Kind::GeoPackage)->OpenFromFile(com::wide_from_utf8(package).value());
            IFeatureCursorPtr cursor = opened->OpenFeatureClass(L"points")->Search(nullptr, false);
            cursor->NextFeature();
            const pid_t cutter = ::fork();
            if (cutter == 0)
                ::_exit(::truncate(package.c_str(), 3 * 4096) == 0 ? 0 : 1);
            int cut = 0;
            ::waitpid(cutter, &cut, 0);
            if (!WIFEXITED(cut) || WEXITSTATUS(cut) != 0)
                ::_exit(2);
            while (cursor->NextFeature()) {
            }
        } catch (...) {
            // A read of the file cut short fails: that is all.
        }
        ::_exit(0);
    }
    ASSERT_GT(reader, 0);
    int status = 0;
    ::waitpid(reader, &status, 0);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the reader died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

sqlite3_int64 mapped_size(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA mmap_size", -1, &statement, nullptr);
    const sqlite3_int64 size = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return size;
}

// Not through a map, wherever the file lies, even where SQLite would map
// one by default.
TEST(GeoPackageSharedReading, AGeoPackageIsReadWithoutAMap)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    WorkspaceCore* core = workspace_core_of(workspace);
    ASSERT_TRUE(core && core->has_dataset());
    auto* db = static_cast<sqlite3*>(core->dataset().GetInternalHandle("SQLITE_HANDLE"));
    ASSERT_TRUE(db);
    EXPECT_EQ(mapped_size(db), 0);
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
