// Datasets named by paths: finding, opening, testing and deleting them, and
// the domains that check feature classes, fields and files.
#include <gtest/gtest.h>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_utilities.h"
#include "platform/geoprocessing/gp_values.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/support/temp_dir.h"

namespace gp::test {
namespace {

// A class inside a feature dataset of a file geodatabase, made by GDAL.
void add_class_in_feature_dataset(const std::filesystem::path& gdb, const char* feature_dataset, const char* name)
{
    // The drivers must be registered before Open can find one for the geodatabase; calling this
    // again for each test does no harm.
    GDALAllRegister();
    // The pointer closes the dataset on leaving the function, which writes out the new layer
    // before a test reads it.
    GDALDatasetUniquePtr dataset(GDALDataset::Open(gdb.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(dataset);
    char** options = CSLSetNameValue(nullptr, "FEATURE_DATASET", feature_dataset);
    // EXPECT and not ASSERT, since a fatal failure would return here and skip freeing the options,
    // which CreateLayer does not take over.
    EXPECT_TRUE(dataset->CreateLayer(name, nullptr, wkbLineString, options));
    CSLDestroy(options);
}

// Builds the same small set of data afresh for each test, so the test that deletes datasets cannot
// disturb the others: a GeoPackage, a file geodatabase and a folder of shapefiles, side by side in
// one temporary folder.
class Datasets : public ::testing::Test {
protected:
    void SetUp() override
    {
        IFeatureWorkspacePtr package = create_geopackage(dir_.path());
        create_feature_class(package, L"lines", esriGeometryPolyline, {{L"name", esriFieldTypeString}});
        create_feature_class(package, L"zpolygons", esriGeometryPolygon, {}, true);
        create_table(package, L"items", {{L"count", esriFieldTypeInteger}});
        IFeatureWorkspacePtr file_gdb = create_file_gdb(dir_.path());
        create_feature_class(file_gdb, L"roads", esriGeometryPolyline);
        // Lets go of this reference to the geodatabase before GDAL opens the same one for update
        // below.
        file_gdb = nullptr;
        add_class_in_feature_dataset(dir_ / "data.gdb", "transport", "rails");
        IFeatureWorkspacePtr shapes = create_workspace(gdb::new_shapefile_workspace_factory(), dir_.path(), L"shapes");
        create_feature_class(shapes, L"points", esriGeometryPoint);
    }

    // On POSIX systems a backslash is an ordinary character in a path, so a spelling such as
    // data.gdb\roads reaches the utilities unchanged.
    std::wstring path(const std::wstring& relative) const { return (dir_.path() / relative).wstring(); }

    // Declared before the utilities, so it is destroyed after them and the folder outlives the
    // object that opens data in it.
    velkor::test::TempDir dir_;
    IGPUtilitiesPtr utilities_ = new_utilities();
};

TEST_F(Datasets, PathsNameDatasetsInEveryKindOfWorkspace)
{
    struct Case {
        const wchar_t* path;
        bool exists;
        bool feature_class;
    };
    // The table "items" exists but is no feature class, which is why the two flags are separate. A
    // shapefile is found with or without its extension, and either slash may divide a geodatabase
    // from its class.
    const Case cases[] = {
        {L"data.gpkg/lines", true, true},     {L"data.gpkg/items", true, false},   {L"data.gpkg/none", false, false},
        {L"data.gdb/roads", true, true},      {L"data.gdb\\roads", true, true},    {L"shapes/points.shp", true, true},
        {L"shapes/points", true, true},       {L"shapes/lines.shp", false, false}, {L"data.gpkg/a/b", false, false},
        {L"nowhere.gdb/roads", false, false},
    };
    for (const auto& c : cases) {
        IGPValuePtr value = new_de_feature_class(path(c.path));
        EXPECT_EQ(utilities_->Exists(value, true), c.exists) << c.path;
        // Decoding a missing dataset or a plain table gives null and does not throw.
        EXPECT_EQ(static_cast<bool>(utilities_->DecodeFeatureLayer(value)), c.feature_class) << c.path;
    }
    // The location is that of a dataset, and its workspace is what gets opened, so the dataset
    // need not exist yet. If the folder is missing too, the result is null.
    EXPECT_TRUE(utilities_->OpenWorkspaceFromLocation(path(L"data.gdb/new_output")));
    EXPECT_FALSE(utilities_->OpenWorkspaceFromLocation(path(L"missing/out.shp")));
}

TEST_F(Datasets, OutputNamesNeedAWorkspaceAndAValidName)
{
    struct Case {
        const wchar_t* path;
        bool valid;
    };
    // A name is refused for a leading digit, for a space or exclamation mark, or for being absent
    // after the slash; a good name is still refused if its folder or geodatabase does not exist.
    const Case cases[] = {
        {L"data.gpkg/fresh", true},     {L"data.gdb/fresh", true},      {L"shapes/fresh.shp", true},
        {L"data.gdb/1bad", false},      {L"data.gdb/bad name!", false}, {L"missing/fresh.shp", false},
        {L"nowhere.gpkg/fresh", false}, {L"data.gpkg/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utilities_->IsValidOutputName(new_de_feature_class(path(c.path))), c.valid) << c.path;
}

TEST_F(Datasets, DeletingOutputs)
{
    IGPValuePtr lines = new_de_feature_class(path(L"data.gpkg/lines"));
    utilities_->Delete(lines);
    EXPECT_FALSE(utilities_->Exists(lines, true));
    // Deleting what is already gone is an error, so callers must ask Exists first if they are not
    // sure.
    EXPECT_THROW(utilities_->Delete(lines), _com_error);

    IGPValuePtr geodatabase = new_de_workspace(path(L"data.gdb"));
    utilities_->Delete(geodatabase);
    EXPECT_FALSE(utilities_->Exists(geodatabase, true));
    // A plain folder is never taken for a geodatabase.
    EXPECT_THROW(utilities_->Delete(new_de_workspace(path(L"shapes"))), _com_error);
    EXPECT_TRUE(utilities_->Exists(new_de_folder(path(L"shapes")), true));
}

TEST_F(Datasets, TheSameDatasetUnderAnotherSpelling)
{
    // The path is reduced before the comparison: ./shapes/.. leads back to the starting folder.
    // Case is kept, so "lines" and "Lines" below are different datasets.
    EXPECT_TRUE(same_catalog_path(path(L"data.gpkg/lines"), path(L"./shapes/../data.gpkg/lines")));
    EXPECT_TRUE(same_catalog_path(path(L"data.gdb/roads"), path(L"data.gdb\\roads")));
    EXPECT_FALSE(same_catalog_path(path(L"data.gpkg/lines"), path(L"data.gpkg/Lines")));
}

// MemberOf returns a message in every case: an informational one means that the value is accepted,
// otherwise the description says what is wrong. The exact texts are compared, so rewording a
// message means changing it here too.
TEST_F(Datasets, FeatureClassDomainsCheckShapeZAndM)
{
    IGPFeatureClassDomainPtr polygons = new_feature_class_domain();
    polygons->AddType(esriGeometryPolygon);
    const std::wstring lines = path(L"data.gpkg/lines");
    EXPECT_EQ(polygons->MemberOf(new_de_feature_class(lines))->Description(),
              L"'" + lines + L"' holds Polyline features; expected Polygon.");
    // The polygons have Z values, yet they pass, because this domain was given no rule about Z.
    EXPECT_TRUE(polygons->MemberOf(new_de_feature_class(path(L"data.gpkg/zpolygons")))->IsInformational());
    EXPECT_EQ(polygons->MemberOf(new_de_feature_class(path(L"data.gpkg/items")))->Description(),
              L"'" + path(L"data.gpkg/items") + L"' is not a feature class.");
    // Whether a dataset exists is not this check's business.
    EXPECT_TRUE(polygons->MemberOf(new_de_feature_class(path(L"data.gpkg/none")))->IsInformational());

    IGPFeatureClassDomainPtr flat = new_feature_class_domain();
    // The first argument turns the check on and the second says which way it goes: true, false
    // forbids Z values, while true, true for M below requires them.
    flat->SetHasZ(true, false);
    EXPECT_EQ(flat->MemberOf(new_de_feature_class(path(L"data.gpkg/zpolygons")))->Description(),
              L"'" + path(L"data.gpkg/zpolygons") + L"' has Z values; they are not allowed.");
    IGPFeatureClassDomainPtr measured = new_feature_class_domain();
    measured->SetHasM(true, true);
    EXPECT_EQ(measured->MemberOf(new_de_feature_class(lines))->Description(),
              L"'" + lines + L"' has no measures (M values); they are required.");
}

TEST_F(Datasets, FieldAndFileDomains)
{
    IGPFieldDomainPtr numbers = new_field_domain();
    numbers->AddType(esriFieldTypeInteger);
    numbers->AddType(esriFieldTypeDouble);
    IFieldsPtr fields = utilities_->OpenTableFromString(path(L"data.gpkg/lines"))->Fields();
    // Made from the field itself, the value carries the field's type, and the domain can refuse
    // it. The expected types are listed in the order in which they were added.
    IGPValuePtr name = new_field_value(fields->Field(fields->FindField(L"name")).get());
    EXPECT_EQ(numbers->MemberOf(name)->Description(),
              L"Field 'name' is of type Text; expected Long Integer or Double.");
    // A field known only by its name is left to the lookup of the name.
    EXPECT_TRUE(numbers->MemberOf(new_field_value(L"name"))->IsInformational());

    // Extensions may be added with or without the dot and are shown with it. Case is ignored, so
    // table.CSV fits csv. Only the name is checked: neither file is ever created here.
    IGPFileDomainPtr text_files = new_file_domain();
    text_files->AddType(L"csv");
    text_files->AddType(L".txt");
    EXPECT_TRUE(text_files->MemberOf(new_de_file(L"out/table.CSV"))->IsInformational());
    EXPECT_EQ(text_files->MemberOf(new_de_file(L"table.xls"))->Description(),
              L"'table.xls' is not a file of the kind .csv or .txt.");
}

}  // namespace
}  // namespace gp::test
