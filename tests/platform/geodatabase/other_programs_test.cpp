// Workspaces beside other programs: a workspace that only reads a file
// geodatabase holds no lock that keeps another run out; one in a folder this
// user cannot write is read read-only; data another program wrote after the
// workspace read its files is read again instead of being missed or stale.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/safety/file_gdb_guard.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/geometry/ienvelope.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/unprivileged_rerun.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The workspace create_workspace made in the folder: "data.gdb",
// "data.gpkg" or the shapefile folder "data".
fs::path container(Kind kind, const fs::path& folder)
{
    switch (kind) {
    case Kind::FileGdb: return folder / "data.gdb";
    case Kind::GeoPackage: return folder / "data.gpkg";
    case Kind::Shapefile: break;
    }
    return folder / "data";
}

// Another program (GDAL on its own) writes the polygon class `name` with
// one square per x offset, replacing a shapefile of that name.
void write_as_another_program(Kind kind, const fs::path& where, const std::string& name,
                              const std::vector<int>& offsets)
{
    GDALAllRegister();
    const char* drivers[] = {kind == Kind::FileGdb ? "OpenFileGDB" : kind == Kind::GeoPackage ? "GPKG" : "ESRI Shapefile",
                             nullptr};
    std::unique_ptr<GDALDataset> dataset;
    if (kind == Kind::Shapefile) {
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(drivers[0]);
        const fs::path file = where / (name + ".shp");
        driver->Delete(file.c_str());
        dataset.reset(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    } else {
        dataset.reset(GDALDataset::Open(where.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers, nullptr, nullptr));
    }
    ASSERT_TRUE(dataset) << where;
    OGRLayer* layer = dataset->CreateLayer(name.c_str(), nullptr, wkbPolygon, nullptr);
    ASSERT_TRUE(layer);
    for (const int x : offsets) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        const std::string wkt = "POLYGON ((" + std::to_string(x) + " 0," + std::to_string(x) + " 1," +
            std::to_string(x + 1) + " 1," + std::to_string(x + 1) + " 0," + std::to_string(x) + " 0))";
        OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
        feature.SetGeometryDirectly(shape);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

// Another program's write lands at a later time than any the workspace read,
// as it would on the clock of a run not started in the same instant: the
// container and the files in it are dated `step` minutes after `start`.
void date_as_written_later(const fs::path& where, fs::file_time_type start, int step)
{
    const fs::file_time_type later = start + std::chrono::minutes(step);
    fs::last_write_time(where, later);
    if (fs::is_directory(where))
        for (const auto& entry : fs::directory_iterator(where))
            fs::last_write_time(entry.path(), later);
}

long rows_of(IFeatureClass* features)
{
    long n = 0;
    IFeatureCursorPtr cursor = features->Search(nullptr, false);
    while (cursor->NextFeature())
        ++n;
    return n;
}

IFeatureWorkspacePtr open(Kind kind, const fs::path& folder)
{
    return IFeatureWorkspacePtr(factory_for(kind)->OpenFromFile(com::path_text(container(kind, folder))));
}

// A map that draws a class of a file geodatabase keeps no other run from
// it; a write takes the writer's lock, held while the workspace lives.
TEST(OtherPrograms, AFileGeodatabaseThatIsOnlyReadHoldsNoLockAndItsWriterHoldsIt)
{
    velkor::test::TempDir dir;
    create_workspace(Kind::FileGdb, dir.path());
    write_as_another_program(Kind::FileGdb, container(Kind::FileGdb, dir.path()), "counties", {0, 2});
    const fs::path gdb = container(Kind::FileGdb, dir.path());
    IFeatureWorkspacePtr shown = open(Kind::FileGdb, dir.path());
    IFeatureClassPtr counties = shown->OpenFeatureClass(L"counties");
    EXPECT_EQ(rows_of(counties), 2);
    EXPECT_NO_THROW(FileLock(gdb, 0ms, L"Another run")) << "a reader keeps another run out";

    create_feature_class(shown, L"beside", esriGeometryPoint);
    EXPECT_THROW(FileLock(gdb, 0ms, L"Another run"), _com_error) << "the writer holds no lock";
    EXPECT_EQ(rows_of(counties), 2) << "the class read before the write reads on";
    counties = nullptr;
    shown = nullptr;
    EXPECT_NO_THROW(FileLock(gdb, 0ms, L"Another run")) << "the lock outlives the workspace";
}

// The desktop keeps its workspaces open through its layers: once a write
// outside an edit session ended, the writer's lock goes and what was
// written reads on; a session keeps it until the session ends.
TEST(OtherPrograms, AFileGeodatabaseWrittenOutsideAnEditIsLetGoWhenTheWriteEnds)
{
    velkor::test::TempDir dir;
    create_workspace(Kind::FileGdb, dir.path());
    write_as_another_program(Kind::FileGdb, container(Kind::FileGdb, dir.path()), "counties", {0, 2});
    const fs::path gdb = container(Kind::FileGdb, dir.path());
    const auto held = [&] {
        try {
            FileLock(gdb, 0ms, L"Another run");
        } catch (const _com_error&) {
            return true;
        }
        return false;
    };
    IFeatureWorkspacePtr shown = open(Kind::FileGdb, dir.path());
    IFeatureClassPtr counties = shown->OpenFeatureClass(L"counties");
    IFeatureClassPtr beside = create_feature_class(shown, L"beside", esriGeometryPoint);
    {
        IFeatureCursorPtr insert = beside->Insert(true);
        insert->InsertFeature(beside->CreateFeatureBuffer());
        insert->Flush();
    }
    EXPECT_TRUE(held());
    end_finished_writes();
    EXPECT_FALSE(held()) << "the ended write kept the lock";
    EXPECT_EQ(rows_of(counties), 2);
    EXPECT_EQ(rows_of(beside), 1);

    IWorkspaceEditPtr edit(shown);
    edit->StartEditing(false);
    {
        IFeatureCursorPtr insert = beside->Insert(true);
        insert->InsertFeature(beside->CreateFeatureBuffer());
        insert->Flush();
    }
    end_finished_writes();
    EXPECT_TRUE(held()) << "an open edit session let the lock go";
    edit->StopEditing(true);
    end_finished_writes();
    EXPECT_FALSE(held());
    EXPECT_EQ(rows_of(beside), 2);
    // Written again, it is locked again.
    {
        IFeatureCursorPtr insert = beside->Insert(true);
        insert->InsertFeature(beside->CreateFeatureBuffer());
        insert->Flush();
    }
    EXPECT_TRUE(held());
    end_finished_writes();
    EXPECT_FALSE(held());
    EXPECT_EQ(rows_of(beside), 3);
}

// A run that opens a file geodatabase for writing again while it holds
// the writer's lock through another of its opens (a failed output's delete)
// is told so at once: its own lock goes only once the wait has ended. A
// lock that another thread holds is another's, and is waited for.
TEST(OtherPrograms, ARunDoesNotWaitForTheLockItHoldsItself)
{
    velkor::test::TempDir dir;
    create_workspace(Kind::FileGdb, dir.path());
    const fs::path gdb = container(Kind::FileGdb, dir.path());
    const auto refusal = [&](std::chrono::milliseconds timeout) {
        try {
            FileLock again(gdb, timeout, L"The file geodatabase");
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), STG_E_LOCKVIOLATION);
            return std::wstring(error.Description());
        }
        return std::wstring(L"not refused");
    };
    {
        const FileLock writer(gdb, 0ms, L"The writer");
        const std::wstring refused = refusal(file_gdb_lock_timeout);
        EXPECT_NE(refused.find(L"already in use by this run"), std::wstring::npos) << refused;
    }
    std::thread other([&] {
        const FileLock writer(gdb, 0ms, L"The writer");
        const std::wstring refused = refusal(0ms);
        EXPECT_NE(refused.find(L"already in use by this run"), std::wstring::npos) << refused;
        std::thread([&] {
            const std::wstring elsewhere = refusal(0ms);
            EXPECT_NE(elsewhere.find(L"in use by another run"), std::wstring::npos) << elsewhere;
        }).join();
    });
    other.join();
    EXPECT_EQ(refusal(0ms), L"not refused") << "the locks went with their holders";
}

// Data shipped read-only, or a shared folder: read and drawn, never written.
TEST(OtherPrograms, AFileGeodatabaseThisUserCannotWriteIsRead)
{
    if (velkor::test::rerun_unprivileged_when_root())
        return;
    velkor::test::TempDir dir;
    create_workspace(Kind::FileGdb, dir.path());
    const fs::path gdb = container(Kind::FileGdb, dir.path());
    write_as_another_program(Kind::FileGdb, gdb, "counties", {0, 2, 4});
    for (const auto& entry : fs::directory_iterator(gdb))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(gdb, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct restore {
        fs::path gdb;
        ~restore() { fs::permissions(gdb, fs::perms::owner_all, fs::perm_options::add); }
    } writable_again{gdb};

    IFeatureClassPtr counties = open(Kind::FileGdb, dir.path())->OpenFeatureClass(L"counties");
    EXPECT_EQ(rows_of(counties), 3);
    IQueryFilterPtr query = new_query_filter();
    query->put_WhereClause(L"");
    EXPECT_EQ(counties->FeatureCount(query), 3);
    IEnvelopePtr extent = IGeoDatasetPtr(counties)->Extent();
    EXPECT_DOUBLE_EQ(extent->XMax(), 5.0);
    // A write is refused with a reason, and the class still reads.
    try {
        IFeatureBufferPtr buffer = counties->CreateFeatureBuffer();
        IFeatureCursorPtr insert = counties->Insert(true);
        insert->InsertFeature(buffer);
        insert->Flush();
        ADD_FAILURE() << "a read-only file geodatabase was written";
    } catch (const _com_error& error) {
        EXPECT_FALSE(error.Description().empty());
    }
    EXPECT_EQ(rows_of(counties), 3);
}

// Files copied from read-only media or from another user: a shapefile this
// user may only read, in a folder they may write, is read, and a new class
// is still made beside it.
TEST(OtherPrograms, AShapefileThisUserMayOnlyReadIsReadAndNewClassesGoBesideIt)
{
    if (velkor::test::rerun_unprivileged_when_root())
        return;
    constexpr fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    constexpr fs::perms own_folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
        fs::perms::others_read | fs::perms::others_exec;
    const struct {
        const char* name;
        fs::perms folder;
        // Another shapefile beside it that this user may write.
        bool writable_neighbour;
    } cases[] = {
        {"own folder", own_folder, false},
        {"folder all may write", fs::perms::all, false},
        {"beside a writable shapefile", own_folder, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        velkor::test::TempDir dir;
        create_workspace(Kind::Shapefile, dir.path());
        const fs::path folder = container(Kind::Shapefile, dir.path());
        write_as_another_program(Kind::Shapefile, folder, "counties", {0, 2, 4});
        if (c.writable_neighbour)
            write_as_another_program(Kind::Shapefile, folder, "states", {0});
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().stem() == "counties")
                fs::permissions(entry.path(), readable);
        fs::permissions(folder, c.folder);

        IFeatureWorkspacePtr workspace;
        IFeatureClassPtr counties;
        try {
            workspace = open(Kind::Shapefile, dir.path());
            counties = workspace->OpenFeatureClass(L"counties");
        } catch (const _com_error& error) {
            ADD_FAILURE() << com::utf8_from_wide(error.Description());
            continue;
        }
        EXPECT_EQ(rows_of(counties), 3);
        EXPECT_DOUBLE_EQ(IGeoDatasetPtr(counties)->Extent()->XMax(), 5.0);
        IFeatureClassPtr centroids = create_feature_class(workspace, L"centroids", esriGeometryPoint);
        IFeatureCursorPtr insert = centroids->Insert(true);
        IFeatureBufferPtr buffer = centroids->CreateFeatureBuffer();
        buffer->putref_Shape(velkor::test::from_wkt("POINT (0.5 0.5)"));
        insert->InsertFeature(buffer);
        insert->Flush();
        EXPECT_EQ(rows_of(centroids), 1);
        EXPECT_EQ(rows_of(counties), 3);
        if (c.writable_neighbour) {
            EXPECT_EQ(rows_of(workspace->OpenFeatureClass(L"states")), 1);
        }
    }
}

// A class another program made after the workspace read its files is
// found; a shapefile it rewrote is read as it is now.
TEST(OtherPrograms, DataAnotherProgramWroteSinceIsReadAgain)
{
    for (const Kind kind : {Kind::Shapefile, Kind::GeoPackage, Kind::FileGdb}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        create_feature_class(IFeatureWorkspacePtr(create_workspace(kind, dir.path())), L"first", esriGeometryPoint);
        const fs::path where = container(kind, dir.path());
        IFeatureWorkspacePtr workspace = open(kind, dir.path());
        IFeatureClassPtr first = workspace->OpenFeatureClass(L"first");
        EXPECT_EQ(rows_of(first), 0);
        const fs::file_time_type start = fs::file_time_type::clock::now();
        write_as_another_program(kind, where, "later", {0, 2});
        date_as_written_later(where, start, 1);
        IFeatureClassPtr later;
        try {
            later = workspace->OpenFeatureClass(L"later");
        } catch (const _com_error& error) {
            ADD_FAILURE() << com::utf8_from_wide(error.Description());
            continue;
        }
        EXPECT_EQ(rows_of(later), 2);
        if (kind != Kind::Shapefile)
            continue;
        write_as_another_program(kind, where, "later", {10, 12, 14});
        date_as_written_later(where, start, 2);
        EXPECT_EQ(rows_of(later), 3) << "stale rows";
        EXPECT_DOUBLE_EQ(IGeoDatasetPtr(later)->Extent()->XMax(), 15.0) << "stale extent";
    }
}

}  // namespace
}  // namespace gdb::test
