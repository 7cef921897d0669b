// An output folder whose permissions are taken away while a tool writes into
// it: the run fails, saying so, and keeps the earlier classes, or, when it
// needs nothing more from that folder, finishes a whole class. The tool runs
// as an unprivileged user when the test runs as root, since root passes over
// modes.
#include <gtest/gtest.h>
#include <signal.h>

#include <iostream>
#include <memory>
#include <optional>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/igeometry.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/sanitized_build.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms writable = read_only | fs::perms::owner_write;

struct Window {
    double min_x, min_y, max_x, max_y;
};

// The rows of a class that GDAL reads back, those in `window` through its
// spatial index.
long long row_count(const fs::path& container, const std::string& name, std::optional<Window> window = {})
{
    gp::test::GdalDatasetPtr dataset(static_cast<GDALDataset*>(
        GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    OGRLayer* layer = dataset ? dataset->GetLayerByName(name.c_str()) : nullptr;
    if (!layer)
        return -1;
    if (window)
        layer->SetSpatialFilterRect(window->min_x, window->min_y, window->max_x, window->max_y);
    long long count = 0;
    while (std::unique_ptr<OGRFeature> feature{layer->GetNextFeature()})
        ++count;
    return count;
}

class ReadOnlyFolder : public FaultTest {};

TEST_F(ReadOnlyFolder, AToolWhoseOutputFolderTurnsReadOnlyFailsSayingSoOrFinishesWhole)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "a million rows within the child's time bound is for a normal build";
    register_tools();
    fs::create_directories(dir_ / "in");
    // Long enough a run that it is still writing when its progress shows.
    write_parts(dir_.path(), "in/parts.shp", 500000);
    write_parts(dir_.path(), "in/few.shp", 3);
    fs::create_directories(dir_ / "out");
    const auto inputs = folder_bytes(dir_ / "in");

    struct Case {
        std::string container;
        // The folder that turns read-only.
        std::string folder;
        // Nothing the run makes or removes is in that folder.
        bool finishes;
    };
    const Case cases[] = {
        {"out/data.gpkg", "out", false}, {"out/data.gdb", "out/data.gdb", false}, {"out/other.gdb", "out", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        const std::string output = c.container + "/single";
        gp::test::create_container(dir_.path(), c.container);
        const Finished earlier = velkorgp({"run", "VelkorPro_Multipart2Singlepart", at("in/few.shp"), at(output)});
        ASSERT_EQ(earlier.exit_code, 0) << earlier.out << earlier.err;
        write_parts(dir_.path(), c.container + "/kept", 5);
        const auto before = all_rows(dir_.path(), c.container);
        hand_over(dir_.path());

        ChildSetup user;
        user.unprivileged = true;
        Child run =
            start(VELKORGP_PATH,
                  {"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"), at(output)}, user);
        // Stopped mid-run while the folder changes: the change cannot come
        // after the end, however fast the run.
        ASSERT_TRUE(wait_until([&] { return contains(run.error_text(), "Running VelkorPro_Multipart2Singlepart"); }))
            << run.error_text();
        ::kill(run.pid(), SIGSTOP);
        fs::permissions(dir_ / c.folder, read_only);
        ::kill(run.pid(), SIGCONT);
        const Finished finished = run.wait();
        fs::permissions(dir_ / c.folder, writable);

        if (c.finishes) {
            EXPECT_EQ(finished.exit_code, 0) << finished.out << finished.err;
            // Every part, found through the spatial index too.
            EXPECT_EQ(row_count(dir_ / c.container, "single"), 1000000);
            EXPECT_EQ(row_count(dir_ / c.container, "single", Window{9.5, -0.5, 19.5, 1.5}), 20);
        } else {
            EXPECT_EQ(finished.exit_code, 1) << finished.out << finished.err;
            EXPECT_TRUE(contains(finished.out, "ERROR: ")) << finished.out << finished.err;
            EXPECT_TRUE(contains(finished.out, "The folder '" + at(c.folder) + "' could not be written"))
                << finished.out;
        }
        {
            // What the next opening finds.
            const Finished next =
                velkorgp({"run", "VelkorPro_Multipart2Singlepart", at("in/few.shp"), at(c.container + "/next")});
            ASSERT_EQ(next.exit_code, 0) << next.out << next.err;
            EXPECT_FALSE(contains(next.out + next.err, "interrupted")) << next.out << next.err;
        }
        // A class the failed run could not delete from the read-only
        // folder is named as unfinished; a finished run replaced its class.
        auto expected = before;
        std::vector<std::string> replaced;
        if (c.finishes) {
            replaced.push_back("single");
            std::erase_if(expected, [](const auto& entry) { return entry.first == "single"; });
        }
        auto after = all_rows(dir_.path(), c.container, replaced);
        std::erase_if(after, [&](const auto& entry) {
            return entry.first == "next" || (!c.finishes && entry.first.starts_with("single_unfinished"));
        });
        EXPECT_EQ(after, expected);
        EXPECT_FALSE(fs::exists(dir_ / c.container / ".ogrtransaction_backup"));
        EXPECT_EQ(folder_bytes(dir_ / "in"), inputs);
    }
}

// Saves an edit session once `folder` has turned read-only: 0 when saving
// fails saying so, 2 when it succeeds, 3 when it fails for another reason.
int save_into_read_only(const IWorkspaceEditPtr& edit, const fs::path& folder)
{
    fs::permissions(folder, read_only);
    try {
        edit->StopEditing(true);
        return 2;
    } catch (const _com_error& error) {
        return error.Description().find(L"' could not be written") == std::wstring::npos ? 3 : 0;
    }
}

// In one run: an edit session saved once the geodatabase's folder is
// read-only is discarded, saying why; once writable again, the next saves.
int save_two_sessions(const fs::path& gdb)
{
    IWorkspacePtr workspace = gdb::new_file_gdb_workspace_factory()->OpenFromFile(gdb.wstring());
    IWorkspaceEditPtr edit(workspace);
    ITablePtr kept = IFeatureWorkspacePtr(workspace)->OpenTable(L"kept");
    edit->StartEditing(false);
    kept->CreateRow()->Store();
    if (const int failed = save_into_read_only(edit, gdb))
        return failed;
    fs::permissions(gdb, writable);
    edit->StartEditing(false);
    kept->CreateRow()->Store();
    edit->StopEditing(true);
    return 0;
}

TEST_F(ReadOnlyFolder, AnEditSessionSavedIntoAReadOnlyGeodatabaseIsDiscardedAndTheNextOneSaves)
{
    write_parts(dir_.path(), "data.gdb/kept", 5);
    hand_over(dir_.path());
    ChildSetup user;
    user.unprivileged = true;
    Child editor = Child::function([&] { return save_two_sessions(dir_ / "data.gdb"); }, user);
    EXPECT_EQ(editor.wait().exit_code, 0);
    fs::permissions(dir_ / "data.gdb", writable);

    EXPECT_EQ(row_count(dir_ / "data.gdb", "kept"), 6);
    EXPECT_FALSE(fs::exists(dir_ / "data.gdb" / ".ogrtransaction_backup"));
}

// In one run: an edit discarded while its backup cannot be removed (the
// backup's own folder read-only, the geodatabase's writable), then, with
// the backup writable again, a second edit saved. 0 when both went so, 3
// when the second edit failed, its words on stderr.
int edit_after_an_unremovable_backup(const fs::path& gdb)
{
    IWorkspacePtr workspace = gdb::new_file_gdb_workspace_factory()->OpenFromFile(gdb.wstring());
    IWorkspaceEditPtr edit(workspace);
    ITablePtr kept = IFeatureWorkspacePtr(workspace)->OpenTable(L"kept");
    edit->StartEditing(false);
    kept->CreateRow()->Store();
    const fs::path backup = gdb / ".ogrtransaction_backup";
    fs::permissions(backup, read_only);
    try {
        edit->StopEditing(false);
    } catch (const _com_error&) {
        // The backup stays; what follows is the point.
    }
    fs::permissions(backup, writable);
    try {
        edit->StartEditing(false);
        kept->CreateRow()->Store();
        edit->StopEditing(true);
    } catch (const _com_error& error) {
        std::cerr << com::utf8_from_wide(std::wstring(error.Description())) << std::endl;
        return 3;
    }
    return 0;
}

// The run holds the geodatabase's lock from its first edit on: its next
// edit does not wait for that lock as if another run held it.
TEST_F(ReadOnlyFolder, AnEditAfterARollbackThatLeftItsBackupDoesNotWaitForItsOwnLock)
{
    write_parts(dir_.path(), "data.gdb/kept", 5);
    hand_over(dir_.path());
    ChildSetup user;
    user.unprivileged = true;
    Child editor = Child::function([&] { return edit_after_an_unremovable_backup(dir_ / "data.gdb"); }, user);
    const Finished finished = editor.wait();
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_FALSE(contains(finished.err, "in use by another run")) << finished.err;
    EXPECT_EQ(row_count(dir_ / "data.gdb", "kept"), 6);
    EXPECT_FALSE(fs::exists(dir_ / "data.gdb" / ".ogrtransaction_backup"));
}

// In one run: rows added to an empty GeoPackage class, whose spatial index
// is packed when the edits are saved, while the GeoPackage's folder turns
// read-only. Saving fails saying why and keeps none of them.
int save_into_read_only_geopackage(const fs::path& folder)
{
    IWorkspacePtr workspace = gdb::new_access_workspace_factory()->OpenFromFile((folder / "data.gpkg").wstring());
    IWorkspaceEditPtr edit(workspace);
    IFeatureClassPtr fresh = IFeatureWorkspacePtr(workspace)->OpenFeatureClass(L"fresh");
    edit->StartEditing(false);
    IGeometryPtr shape =
        IFeatureClassPtr(IFeatureWorkspacePtr(workspace)->OpenFeatureClass(L"kept"))->GetFeature(1)->ShapeCopy();
    for (int i = 0; i < 3; ++i) {
        IFeaturePtr feature = fresh->CreateFeature();
        feature->putref_Shape(shape);
        feature->Store();
    }
    return save_into_read_only(edit, folder);
}

TEST_F(ReadOnlyFolder, RowsSavedIntoAGeoPackageWhoseFolderTurnedReadOnlyFailSayingSo)
{
    fs::create_directories(dir_ / "out");
    write_parts(dir_.path(), "out/data.gpkg/kept", 5);
    write_parts(dir_.path(), "out/data.gpkg/fresh", 0);
    const auto before = all_rows(dir_.path(), "out/data.gpkg");
    hand_over(dir_.path());
    ChildSetup user;
    user.unprivileged = true;
    Child editor = Child::function([&] { return save_into_read_only_geopackage(dir_ / "out"); }, user);
    EXPECT_EQ(editor.wait().exit_code, 0);
    fs::permissions(dir_ / "out", writable);

    // The failed save left SQLite's journal; the first writer to open the
    // file rolls it back.
    gp::test::GdalDatasetPtr writer(static_cast<GDALDataset*>(
        GDALOpenEx((dir_ / "out" / "data.gpkg").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(writer);
    writer.reset();
    EXPECT_EQ(all_rows(dir_.path(), "out/data.gpkg"), before);
}

}  // namespace
}  // namespace faults::test
