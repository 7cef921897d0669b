#include <gtest/gtest.h>

#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/name.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

const std::wstring unicode_folder = L"Caf\u00e9 \u00dcn\u00efc\u00f8d\u00e9 \u6771\u4eac";

struct UnicodeCase {
    Kind kind;
    const wchar_t* workspace_name;
};

// Workspaces of every kind under a folder whose name is not ASCII: the
// names reach the disk as UTF-8 and come back unchanged.
TEST(GeodatabaseUnicodePath, WorkspacesInNonAsciiFolderRoundTrip)
{
    const UnicodeCase cases[] = {
        {Kind::Shapefile, L"data"},
        {Kind::FileGdb, L"data.gdb"},
        {Kind::GeoPackage, L"data.gpkg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kind_name(c.kind));
        velkor::test::TempDir dir;
        const fs::path folder = dir / com::to_path(unicode_folder);
        fs::create_directory(folder);
        const std::wstring expected = com::path_text(folder) + L"/" + c.workspace_name;

        IWorkspacePtr workspace = create_workspace(c.kind, folder);
        ASSERT_TRUE(workspace);
        EXPECT_EQ(workspace->PathName(), expected);
        EXPECT_TRUE(fs::exists(com::to_path(expected)));
        EXPECT_EQ(IDatasetPtr(workspace)->Name(), c.workspace_name);

        const std::wstring class_name = L"ro\u00fbtes";
        create_feature_class(IFeatureWorkspacePtr(workspace), class_name, esriGeometryPolyline);

        IWorkspaceNamePtr full_name(IDatasetPtr(workspace)->FullName());
        EXPECT_EQ(full_name->PathName(), expected);
        EXPECT_EQ(full_name->BrowseName(), c.workspace_name);

        // Opened afresh from its path and from its name, the class is found.
        workspace = nullptr;
        IWorkspacePtr reopened = factory_for(c.kind)->OpenFromFile(expected);
        EXPECT_EQ(reopened->PathName(), expected);
        EXPECT_TRUE(IFeatureWorkspacePtr(reopened)->OpenFeatureClass(class_name));
        IWorkspacePtr by_name(INamePtr(full_name)->Open());
        EXPECT_EQ(by_name->PathName(), expected);
    }
}

}  // namespace
}  // namespace gdb::test
