// A new shapefile's .dbf is whole on disk from its creation and carries the
// day it was written, with rows or without.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/row.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

using DbfDate = std::array<int, 3>;  // years since 1900, month, day

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a caller must
// check for that before comparing.
std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DbfDate today_utc()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // tm_year already counts from 1900 like the header's year, but tm_mon starts at 0: March is 2
    // there and 3 here.
    return {parts.tm_year, parts.tm_mon + 1, parts.tm_mday};
}

// The date lies in bytes 1 to 3 of the .dbf header. A file shorter than the 32-byte header gives
// -1 three times, which equals no real day and so fails the comparison.
DbfDate header_date(const fs::path& dbf)
{
    const std::string bytes = velkor::test::file_bytes(dbf);
    if (bytes.size() < 32)
        return {-1, -1, -1};
    // Through unsigned char, because where char is signed a year byte of 128 or more would come
    // out negative.
    return {static_cast<unsigned char>(bytes[1]), static_cast<unsigned char>(bytes[2]),
            static_cast<unsigned char>(bytes[3])};
}

struct NewShapefileCase {
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    int rows;
    bool close_workspace;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const NewShapefileCase& c, std::ostream* out)
{
    *out << c.name;
}

class NewShapefile : public ::testing::TestWithParam<NewShapefileCase> {};

TEST_P(NewShapefile, DbfHeaderCarriesTheDayOfWritingAndOpensInGdal)
{
    // The day is taken before and after the writing, and either is accepted: a run that passes
    // midnight UTC would otherwise fail.
    const DbfDate before = today_utc();
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    ITablePtr table(create_feature_class(IFeatureWorkspacePtr(workspace), L"parcels", esriGeometryPoint));
    ASSERT_TRUE(table);
    if (GetParam().rows > 0) {
        const long label = table->FindField(L"label");
        ICursorPtr insert = table->Insert(false);
        IRowBufferPtr buffer = table->CreateRowBuffer();
        // Only the label is set, so these rows are inserted without a shape; zero rows skips the
        // insert cursor altogether.
        for (int i = 0; i < GetParam().rows; ++i) {
            buffer->put_Value(label, VARIANT(L"lot"));
            insert->InsertRow(buffer);
        }
        insert->Flush();
    }
    if (GetParam().close_workspace) {
        // Both references are dropped, the table before its workspace, so that the header is read
        // after closing. In the other cases both stay alive through the checks below, and the
        // files must be whole all the same.
        table = nullptr;
        workspace = nullptr;
    }

    const fs::path folder = dir / "data";
    const DbfDate written = header_date(folder / "parcels.dbf");
    const DbfDate after = today_utc();
    EXPECT_TRUE(written == before || written == after)
        << "year " << written[0] << " month " << written[1] << " day " << written[2];

    // Read by GDAL alone, beside the workspace that may still hold it.
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open((folder / "parcels.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    // ASSERT here and for the layer, since the lines after them use the pointers.
    ASSERT_TRUE(dataset);
    OGRLayer* layer = dataset->GetLayer(0);
    ASSERT_TRUE(layer);
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    ASSERT_EQ(definition->GetFieldCount(), 1);
    EXPECT_STREQ(definition->GetFieldDefn(0)->GetNameRef(), "label");
    EXPECT_EQ(definition->GetFieldDefn(0)->GetType(), OFTString);
    EXPECT_EQ(definition->GetFieldDefn(0)->GetWidth(), 20);
    EXPECT_EQ(layer->GetGeomType(), wkbPoint);
    EXPECT_EQ(layer->GetFeatureCount(), GetParam().rows);
}

// Rows or none, crossed with open or closed. The last argument turns each case's name into the
// test's, in place of a running number.
INSTANTIATE_TEST_SUITE_P(Cases, NewShapefile,
                         ::testing::Values(NewShapefileCase{"EmptyWhileOpen", 0, false},
                                           NewShapefileCase{"EmptyAfterClose", 0, true},
                                           NewShapefileCase{"WithRowsWhileOpen", 2, false},
                                           NewShapefileCase{"WithRowsAfterClose", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shapefile made in the folder, with a coordinate system, takes a new name
// whole: its .prj goes with it, its text unchanged, and the workspace opens
// it by that name.
TEST(NewShapefileRenamed, TakesItsNameWithEveryFile)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    ISpatialReferencePtr wgs84 = create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326);
    IFeatureClassPtr made =
        create_feature_class(IFeatureWorkspacePtr(workspace), L"parcels_new", esriGeometryPoint, false, wgs84);
    IFeatureBufferPtr buffer = made->CreateFeatureBuffer();
    IFeatureCursorPtr insert = made->Insert(true);
    // Nothing is set in the buffer; the row is there only to be counted after the rename.
    insert->InsertFeature(buffer);
    insert->Flush();
    // The insert cursor is let go before the rename, leaving the class itself as the one to be
    // renamed.
    insert = nullptr;
    // Read now, because the old name is gone after the rename. Without the check that it is not
    // empty, two missing files would compare as equal further down.
    const std::string prj = read_text(dir / "data" / "parcels_new.prj");
    ASSERT_FALSE(prj.empty());

    ASSERT_NO_THROW(IDatasetPtr(made)->Rename(L"parcels"));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. The whole list is compared, so a file left under
    // the old name fails the test just as a missing one does.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{"parcels.cpg", "parcels.dbf", "parcels.prj", "parcels.shp", "parcels.shx"}));
    EXPECT_EQ(read_text(dir / "data" / "parcels.prj"), prj);
    // Counted twice: through the pointer held since before the rename, which must go on working,
    // and through the class opened afresh by its new name.
    EXPECT_EQ(made->FeatureCount(nullptr), 1);
    EXPECT_EQ(IFeatureWorkspacePtr(workspace)->OpenFeatureClass(L"parcels")->FeatureCount(nullptr), 1);
}

// While the folder is being edited it cannot be read anew: the rename is
// refused before any file moves.
TEST(NewShapefileRenamed, WhileTheFolderIsEditedIsRefusedWithEveryFileInPlace)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    IWorkspaceEditPtr session = desktop_edit_session(workspace);
    // Editing starts before the class is made, so the folder is already being edited when the
    // rename is tried.
    session->StartEditing(false);
    ISpatialReferencePtr wgs84 = create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326);
    IFeatureClassPtr made =
        create_feature_class(IFeatureWorkspacePtr(workspace), L"parcels_new", esriGeometryPoint, false, wgs84);

    EXPECT_THROW(IDatasetPtr(made)->Rename(L"parcels"), _com_error);
    // Looks at every file and not just the .shp, so a rename that moved some of them before it was
    // refused is caught.
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        EXPECT_EQ(entry.path().stem(), "parcels_new") << entry.path();
    // The class must still answer after the refusal; nothing was inserted, hence 0.
    EXPECT_EQ(made->FeatureCount(nullptr), 0);
    session->StopEditing(false);
}

}  // namespace
}  // namespace gdb::test
