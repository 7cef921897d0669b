// Workspaces kept open through a pass that only reads, and closed after it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_utilities.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/support/temp_dir.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;

// How many descriptors of this process have the file open: a workspace that
// is open holds its GeoPackage open.
int open_descriptors(const fs::path& file)
{
    // The links in /proc/self/fd hold resolved paths, so the file's path is resolved too;
    // otherwise a temporary folder reached through a symbolic link would not match. canonical
    // throws when the file does not exist.
    const fs::path target = fs::canonical(file);
    int count = 0;
    std::error_code error;
    // With an error code passed in, a folder that cannot be listed gives an empty range, so the
    // count is then 0.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        // A link that cannot be read gives an empty path, which does not equal the target, and the
        // scan goes on.
        std::error_code link_error;
        if (fs::read_symlink(entry.path(), link_error) == target)
            ++count;
    }
    return count;
}

class WorkspaceReuseTest : public ::testing::Test {
protected:
    // The workspace is passed on as a temporary and not stored in the fixture, so SetUp itself
    // keeps nothing open that would spoil the counts of descriptors.
    void SetUp() override { create_feature_class(create_geopackage(dir_.path()), L"lines", esriGeometryPolyline); }

    std::wstring path(const std::wstring& relative) const { return (dir_.path() / relative).wstring(); }

    velkor::test::TempDir dir_;
    IGPUtilitiesPtr utilities_ = new_utilities();
};

TEST_F(WorkspaceReuseTest, KeepsWorkspacesOpenUntilTheLastReuseEnds)
{
    const fs::path package = dir_.path() / "data.gpkg";
    // Without a reuse, a workspace nobody holds is closed at once.
    EXPECT_TRUE(utilities_->OpenWorkspaceFromLocation(path(L"data.gpkg/lines")));
    // The workspace returned above was a temporary, released at the end of its statement. This
    // zero is the baseline for the counts that follow.
    EXPECT_EQ(open_descriptors(package), 0);
    {
        WorkspaceReuse outer(utilities_);
        {
            // Reuses nest: the end of the inner one must leave the package open, and the end of
            // the outer one must close it. The calls in between return no workspace to the test,
            // so an open descriptor is due to the reuse.
            WorkspaceReuse inner(utilities_);
            EXPECT_TRUE(utilities_->Exists(new_de_feature_class(path(L"data.gpkg/lines")), true));
            EXPECT_GT(open_descriptors(package), 0);
            EXPECT_TRUE(utilities_->DecodeTableView(new_de_feature_class(path(L"data.gpkg/lines"))));
            EXPECT_TRUE(utilities_->IsValidOutputName(new_de_feature_class(path(L"data.gpkg/fresh"))));
        }
        EXPECT_GT(open_descriptors(package), 0);
    }
    EXPECT_EQ(open_descriptors(package), 0);
}

TEST_F(WorkspaceReuseTest, TriesAgainAWorkspaceThatCouldNotBeOpened)
{
    WorkspaceReuse reuse(utilities_);
    // The folder does not exist yet, so this fails. The failure must not be remembered by the
    // reuse, since the same path is opened again below once the package is there.
    EXPECT_FALSE(utilities_->OpenWorkspaceFromLocation(path(L"later/data.gpkg/lines")));
    fs::create_directory(dir_.path() / "later");
    create_geopackage(dir_.path() / "later");
    EXPECT_TRUE(utilities_->OpenWorkspaceFromLocation(path(L"later/data.gpkg/lines")));
    // Keeping workspaces open must not blur the answers about their contents: a feature class that
    // exists is found and a missing one is not.
    EXPECT_TRUE(utilities_->Exists(new_de_feature_class(path(L"data.gpkg/lines")), true));
    EXPECT_FALSE(utilities_->Exists(new_de_feature_class(path(L"data.gpkg/none")), true));
}

}  // namespace
}  // namespace gp::test
