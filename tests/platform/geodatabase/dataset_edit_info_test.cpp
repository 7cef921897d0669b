// Whether a table can be edited: its files and the folder beside them must
// be writable by this user. Root passes over modes, so as root the test
// runs again as an unprivileged user.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/unprivileged_rerun.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

bool can_edit(Kind kind, const fs::path& folder)
try {
    IWorkspacePtr workspace = factory_for(kind)->OpenFromFile(
        com::path_text(folder / (kind == Kind::Shapefile ? "data" : kind == Kind::FileGdb ? "data.gdb" : "data.gpkg")));
    const IDatasetEditInfoPtr info{IFeatureWorkspacePtr(workspace)->OpenTable(L"roads")};
    EXPECT_TRUE(info) << "a table without edit information";
    return info && info->CanEdit();
} catch (const _com_error& error) {
    ADD_FAILURE() << "the table did not open: " << testing::PrintToString(std::wstring(error.Description()));
    return false;
}

TEST(DatasetEditInfo, ATableInAReadOnlyFileOrFolderCannotBeEdited)
{
    if (velkor::test::rerun_unprivileged_when_root())
        return;
    struct locked_case {
        Kind kind;
        std::vector<std::string> locked;  // made read-only, under the test folder
    };
    const locked_case cases[] = {
        {Kind::Shapefile, {}},
        {Kind::Shapefile, {"data"}},
        {Kind::GeoPackage, {}},
        {Kind::GeoPackage, {"data.gpkg"}},
        // SQLite writes its journal beside the file.
        {Kind::GeoPackage, {""}},
        {Kind::FileGdb, {}},
        {Kind::FileGdb, {"data.gdb"}},
    };
    for (const auto& c : cases) {
        velkor::test::TempDir dir;
        const std::string locked = c.locked.empty() ? std::string("nothing") : c.locked.front();
        SCOPED_TRACE(std::string(kind_name(c.kind)) + " with " + locked + " read-only");
        {
            IWorkspacePtr workspace = create_workspace(c.kind, dir.path());
            create_feature_class(IFeatureWorkspacePtr(workspace).get(), L"roads", esriGeometryPolyline);
        }
        std::vector<std::pair<fs::path, fs::perms>> restore;
        for (const std::string& name : c.locked) {
            const fs::path path = dir.path() / name;
            restore.emplace_back(path, fs::status(path).permissions());
            fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        EXPECT_EQ(can_edit(c.kind, dir.path()), c.locked.empty());
        for (const auto& [path, perms] : restore)
            fs::permissions(path, perms);
    }
}

}  // namespace
}  // namespace gdb::test
