// A FIFO among a workspace's data files would stop the driver for ever when
// it opens the workspace: a shapefile folder is read without it, a file
// geodatabase holding one is refused, naming the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

std::string fifo_case_name(const std::string& kind, const char* fifo)
{
    std::string name = kind + "_" + fifo;
    for (char& c : name)
        if (c == '.')
            c = '_';
    return name;
}

class FifoWorkspace : public ::testing::TestWithParam<const char*> {};

TEST_P(FifoWorkspace, TheFolderOpensWithItsShapefilesAndWithoutTheFifo)
{
    velkor::test::TempDir dir;
    std::wstring path;
    {
        IFeatureWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
        path = IWorkspacePtr(workspace)->PathName();
        IFeatureClassPtr nation = create_feature_class(workspace, L"nation", esriGeometryPoint);
        IFeaturePtr feature = nation->CreateFeature();
        feature->putref_Shape(velkor::test::from_wkt("POINT (1 2)"));
        feature->Store();
    }
    ASSERT_EQ(::mkfifo((com::to_path(path) / GetParam()).c_str(), 0600), 0);

    IFeatureWorkspacePtr workspace = factory_for(Kind::Shapefile)->OpenFromFile(path);
    EXPECT_EQ(workspace->OpenFeatureClass(L"nation")->FeatureCount(nullptr), 1);
    std::vector<std::wstring> names;
    IEnumDatasetNamePtr list = IWorkspacePtr(workspace)->DatasetNames(esriDTAny);
    while (IDatasetNamePtr name = list->Next())
        names.push_back(name->Name());
    EXPECT_EQ(names, std::vector<std::wstring>{L"nation"});

    // The FIFO itself named as a dataset is refused rather than waited on.
    const std::wstring fifo_name = com::path_text(fs::path(GetParam()).stem());
    EXPECT_THROW(workspace->OpenTable(fifo_name), _com_error);
}

INSTANTIATE_TEST_SUITE_P(Cases, FifoWorkspace, ::testing::Values("x.shp", "x.dbf", "t.dbf", "x.tif", "x.gpkg"),
                         [](const auto& info) { return fifo_case_name("Shapefile", info.param); });

TEST(FifoWorkspaceFileGdb, TheGeodatabaseIsRefusedNamingTheFifo)
{
    velkor::test::TempDir dir;
    const std::wstring path = create_workspace(Kind::FileGdb, dir.path())->PathName();
    ASSERT_EQ(::mkfifo((com::to_path(path) / "a00000009.gdbtable").c_str(), 0600), 0);
    try {
        factory_for(Kind::FileGdb)->OpenFromFile(path);
        FAIL() << "opened";
    } catch (const _com_error& error) {
        EXPECT_NE(error.Description().find(L"'a00000009.gdbtable' is not a regular file"), std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
}

}  // namespace
}  // namespace gdb::test
