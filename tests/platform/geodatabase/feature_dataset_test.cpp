/*
 * Exercises feature datasets through the workspace interfaces and, for what reaches the disk,
 * through GDAL's ogrinfo. The main test creates datasets and a class in one session, lets go of
 * every object, inspects the geodatabase from outside, then reopens it and goes on using it. A
 * second test asks fresh classes which dataset they belong to, without reopening anything. The
 * last one checks that a GeoPackage turns the request down and lists nothing afterwards.
 */
#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/ogrinfo.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// What GDAL's own tool reports, read apart from our workspace.
std::string ogrinfo(const std::wstring& path, const std::string& arguments = "")
{
    return velkor::test::ogrinfo(fs::path(path), "-q " + arguments);
}

// Names come in the order the workspace lists them, and callers compare that order too. A null
// from Next ends the list.
std::vector<std::wstring> names_of(IWorkspace* workspace, esriDatasetType type)
{
    std::vector<std::wstring> names;
    IEnumDatasetNamePtr list = workspace->DatasetNames(type);
    while (IDatasetNamePtr name = list->Next())
        names.push_back(name->Name());
    return names;
}

// The smallest set of fields the tests need for a class of lines: an object ID and a polyline
// shape in the given spatial reference.
IFieldsPtr line_fields(ISpatialReference* sr)
{
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(shape_field(esriGeometryPolyline, false, sr));
    return fields;
}

// Each test gets a fresh folder and its own spatial reference, which serves both to create
// datasets and to compare what they report.
class FileGdbFeatureDataset : public ::testing::Test {
protected:
    velkor::test::TempDir dir_;
    ISpatialReferencePtr mercator_ = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(3857);
};

TEST_F(FileGdbFeatureDataset, IsListedOpenedFilledAndKeptOnDisk)
{
    // Kept outside the block because the path is needed after the workspace and all objects from
    // it have been released.
    std::wstring path;
    {
        IFeatureWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir_.path());
        path = IWorkspacePtr(workspace)->PathName();
        IFeatureDatasetPtr roads = workspace->CreateFeatureDataset(L"Roads", mercator_);
        ASSERT_TRUE(roads);
        workspace->CreateFeatureDataset(L"Empty", mercator_);
        EXPECT_EQ(names_of(IWorkspacePtr(workspace), esriDTFeatureDataset),
                  (std::vector<std::wstring>{L"Roads", L"Empty"}));
        // A dataset without classes must not give itself away through a class of its own in the
        // list.
        EXPECT_TRUE(names_of(IWorkspacePtr(workspace), esriDTFeatureClass).empty());
        // Names are compared without regard to case, so "roads" collides with the existing
        // "Roads".
        EXPECT_THROW(workspace->CreateFeatureDataset(L"roads", mercator_), _com_error);

        // Opening ignores case as well, but the dataset reports its name as it was created,
        // "Roads".
        IFeatureDatasetPtr opened = workspace->OpenFeatureDataset(L"roads");
        ASSERT_TRUE(opened);
        EXPECT_EQ(IDatasetPtr(opened)->Name(), L"Roads");
        EXPECT_TRUE(IGeoDatasetPtr(opened)->SpatialReference()->IsEqual(mercator_));
        ASSERT_TRUE(opened->CreateFeatureClass(L"lines", line_fields(mercator_), CLSID_Feature, GUID_NULL, esriFTSimple,
                                               L"SHAPE", L""));
        IEnumDatasetPtr subsets = IDatasetPtr(opened)->Subsets();
        IDatasetPtr first = subsets->Next();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Name(), L"lines");
        EXPECT_FALSE(subsets->Next());
        // The class lives inside the dataset, not beside it.
        EXPECT_TRUE(names_of(IWorkspacePtr(workspace), esriDTFeatureClass).empty());
    }
    // On disk, for GDAL itself: the class in its group, no placeholder left.
    const std::string listing = ogrinfo(path);
    // This is ogrinfo's own layout, line break and indentation included. The layer has to come
    // directly under its group, so a class stored at the top level would not match.
    EXPECT_NE(listing.find("Group Roads:\n  Layer: lines"), std::string::npos) << listing;
    // GDB_Items is the geodatabase's own catalogue table. The empty dataset has no layer to show,
    // so its path there, a backslash and its name, is the evidence that it was stored.
    const std::string items = ogrinfo(path, "-sql \"SELECT Path FROM GDB_Items\"");
    EXPECT_NE(items.find("\\Empty"), std::string::npos) << items;
    EXPECT_EQ(items.find("velkor"), std::string::npos) << items;

    // Nothing from the first session is alive any more, so these names and their order are read
    // from disk.
    IFeatureWorkspacePtr reopened = new_file_gdb_workspace_factory()->OpenFromFile(path);
    EXPECT_EQ(names_of(IWorkspacePtr(reopened), esriDTFeatureDataset), (std::vector<std::wstring>{L"Roads", L"Empty"}));
    IFeatureDatasetPtr empty = reopened->OpenFeatureDataset(L"Empty");
    EXPECT_TRUE(IGeoDatasetPtr(empty)->SpatialReference()->IsEqual(mercator_));
    EXPECT_FALSE(IDatasetPtr(empty)->Subsets()->Next());
    // A dataset that was stored empty still takes its first class in a later session.
    EXPECT_TRUE(empty->CreateFeatureClass(L"later", line_fields(mercator_), CLSID_Feature, GUID_NULL, esriFTSimple,
                                          L"SHAPE", L""));
    EXPECT_THROW(reopened->OpenFeatureDataset(L"missing"), _com_error);
}

TEST_F(FileGdbFeatureDataset, ClassesReportTheirDatasetAtOnce)
{
    IFeatureWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir_.path());
    IFeatureDatasetPtr roads = workspace->CreateFeatureDataset(L"Roads", mercator_);
    IFeatureClassPtr inside = roads->CreateFeatureClass(L"lines", line_fields(mercator_), CLSID_Feature, GUID_NULL,
                                                        esriFTSimple, L"SHAPE", L"");
    // Made by the workspace and not by the dataset, this class is the counterpart that must report
    // no dataset.
    IFeatureClassPtr beside = workspace->CreateFeatureClass(L"loose", line_fields(mercator_), CLSID_Feature, GUID_NULL,
                                                            esriFTSimple, L"SHAPE", L"");
    ASSERT_TRUE(inside->FeatureDataset());
    EXPECT_EQ(IDatasetPtr(inside->FeatureDataset())->Name(), L"Roads");
    EXPECT_FALSE(beside->FeatureDataset());
    // Its full name carries the dataset too, and opening by name finds the same class.
    IFeatureClassNamePtr name = INamePtr(IDatasetPtr(inside)->FullName());
    ASSERT_TRUE(name->FeatureDatasetName());
    EXPECT_EQ(name->FeatureDatasetName()->Name(), L"Roads");
    // The workspace finds the class by its bare name, without being told the dataset it lies in.
    EXPECT_TRUE(IFeatureClassPtr(workspace->OpenFeatureClass(L"lines")) == inside);
}

TEST(FeatureDataset, GeoPackageRefusesItClearlyAndWritesNothing)
{
    velkor::test::TempDir dir;
    IFeatureWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    // The error's code and text are both examined, which EXPECT_THROW alone would not allow.
    try {
        workspace->CreateFeatureDataset(L"Roads", nullptr);
        // Records the failure without leaving the test, so the check that nothing was created
        // still runs.
        ADD_FAILURE() << "created";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
        EXPECT_NE(e.Description().find(L"file geodatabases only"), std::wstring::npos);
    }
    // Asks for every type of dataset, so a leftover of another kind would show up as well.
    EXPECT_TRUE(names_of(IWorkspacePtr(workspace), esriDTAny).empty());
}

}  // namespace
}  // namespace gdb::test
