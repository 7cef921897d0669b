// A GeoPackage is read without a write into it, the -wal and -shm another
// writer left included, and is opened for update once something writes:
// a search under way goes on, and the other writer's rows are kept.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/geodatabase/workspace_open.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/left_wal.h"

namespace gdb::test {
namespace {

class GeoPackageReadOnlyTest : public ::testing::Test {
protected:
    // data.gpkg in a new folder `name`, with three points, as another
    // program's killed writer left it.
    void make_data(const std::string& name,
                   void (*leave)(const std::filesystem::path&) = velkor::test::leave_wal_frames, bool shm_lost = false)
    {
        const std::filesystem::path folder = dir_.path() / name;
        std::filesystem::create_directory(folder);
        gpkg_ = folder / "data.gpkg";
        {
            IFeatureWorkspacePtr workspace = create_workspace(Kind::GeoPackage, folder);
            IFeatureClassPtr points = create_feature_class(workspace, L"points", esriGeometryPoint);
            IFeatureCursorPtr insert = points->Insert(true);
            IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
            for (int i = 0; i < 3; ++i) {
                buffer->putref_Shape(velkor::test::from_wkt(("POINT (" + std::to_string(i) + " 7)").c_str()));
                insert->InsertFeature(buffer);
            }
            insert->Flush();
        }
        leave(gpkg_);
        if (shm_lost)
            std::filesystem::remove(gpkg_.string() + "-shm");
        left_ = velkor::test::geopackage_files(gpkg_);
        ASSERT_EQ(left_.size(), leave == velkor::test::leave_wal_frames && !shm_lost ? 3u : 2u);
    }

    IFeatureClassPtr open_points()
    {
        return IFeatureWorkspacePtr(factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(gpkg_)))
            ->OpenFeatureClass(L"points");
    }

    // Rows in the file as another program reads it.
    long long sqlite_count(const char* table)
    {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(gpkg_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return -1;
        const long long n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return n;
    }

    velkor::test::TempDir dir_;
    std::filesystem::path gpkg_;
    std::map<std::string, std::string> left_;
};

long rows_of(IFeatureClass* points)
{
    long n = 0;
    IFeatureCursorPtr cursor = points->Search(nullptr, false);
    while (cursor->NextFeature())
        ++n;
    return n;
}

// Read with the -wal and -shm another writer left, the file is read as it
// lies. Where SQLite could read it only by folding the log into the file
// (the -wal's -shm is gone), it is read from a private copy. Either way the rows are the committed ones, and every
// file is left as it was.
TEST_F(GeoPackageReadOnlyTest, ReadingLeavesEveryFileOfTheGeoPackageAsItWas)
{
    const struct {
        const char* name;
        void (*leave)(const std::filesystem::path&);
        bool shm_lost;
    } cases[] = {{"wal", velkor::test::leave_wal_frames, false},
                 {"wal without shm", velkor::test::leave_wal_frames, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_data(c.name, c.leave, c.shm_lost);
        for (const bool own : {false, true}) {
            SCOPED_TRACE(own ? "a reader's own open" : "the shared open");
            {
                std::optional<OwnWorkspaceOpens> own_opens;
                if (own)
                    own_opens.emplace();
                IFeatureClassPtr points = open_points();
                EXPECT_EQ(rows_of(points), 3);
                EXPECT_EQ(ITablePtr(points)->RowCount(nullptr), 3);
                EXPECT_EQ(velkor::test::geopackage_files(gpkg_), left_);
            }
            EXPECT_EQ(velkor::test::geopackage_files(gpkg_), left_) << "closing wrote into the files";
        }
    }
}

// A write into a file whose -wal lost its -shm recovers the file itself:
// the other writer's commits are kept.
TEST_F(GeoPackageReadOnlyTest, AWriteIntoAFileThatNeedsRecoveringKeepsTheOtherWritersRows)
{
    make_data("written", velkor::test::leave_wal_frames, true);
    {
        IFeatureClassPtr points = open_points();
        IFeatureCursorPtr insert = points->Insert(true);
        IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
        buffer->putref_Shape(velkor::test::from_wkt("POINT (9 9)"));
        insert->InsertFeature(buffer);
        insert->Flush();
    }
    EXPECT_EQ(sqlite_count("points"), 4);
    EXPECT_EQ(sqlite_count("other_programs_notes"), 1) << "the other writer's rows were lost";
}

TEST_F(GeoPackageReadOnlyTest, AWriteOpensTheFileForUpdateKeepingASearchAndTheOtherWritersRows)
{
    const struct {
        const char* name;
        std::function<void(IFeatureClass*)> write;
    } cases[] = {
        {"an insert", [](IFeatureClass* points) {
             IFeatureCursorPtr insert = points->Insert(true);
             IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
             buffer->putref_Shape(velkor::test::from_wkt("POINT (9 9)"));
             insert->InsertFeature(buffer);
             insert->Flush();
         }},
        {"an edit session", [](IFeatureClass* points) {
             IWorkspaceEditPtr edit = IDatasetPtr(points)->Workspace();
             edit->StartEditing(false);
             IFeaturePtr feature = points->CreateFeature();
             feature->putref_Shape(velkor::test::from_wkt("POINT (9 9)"));
             feature->Store();
             edit->StopEditing(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_data(c.name);
        {
            IFeatureClassPtr points = open_points();
            IFeatureCursorPtr reading = points->Search(nullptr, false);
            ASSERT_TRUE(reading->NextFeature());
            c.write(points);
            long rest = 0;
            while (reading->NextFeature())
                ++rest;
            EXPECT_EQ(rest, 2) << "the search under way lost rows";
            EXPECT_EQ(rows_of(points), 4);
        }
        EXPECT_EQ(sqlite_count("points"), 4);
        EXPECT_EQ(sqlite_count("other_programs_notes"), 1) << "the other writer's rows were lost";
    }
}

}  // namespace
}  // namespace gdb::test
