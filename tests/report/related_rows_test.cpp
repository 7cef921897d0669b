// Related rows of the reported features: a relate detail lists the rows of
// every relationship class, and a fields detail inside it lists their
// fields, numbers formatted as their own table shows them.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/carto/numeric_format.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_script_host.h"
#include "tests/report/report_fixture.h"

namespace {

using namespace report_test;

// A file geodatabase with parcels, their owners and the relationship
// class between them, written through GDAL.
void write_related_geodatabase(const std::filesystem::path& path)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
    // A failing ASSERT returns from this helper and not from the test that called it, which then
    // goes on to open whatever is there.
    ASSERT_NE(driver, nullptr);
    {
        // Zero sizes, zero bands and an unknown pixel type ask GDAL for a dataset of vector layers
        // without a raster.
        GDALDataset* created = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
        ASSERT_NE(created, nullptr);
        OGRSpatialReference utm;
        utm.importFromEPSG(32633);
        OGRLayer* parcels = created->CreateLayer("parcels", &utm, wkbPolygon);
        OGRFieldDefn name("NAME", OFTString), value("VALUE", OFTReal);
        parcels->CreateField(&name);
        parcels->CreateField(&value);
        OGRLayer* owners = created->CreateLayer("owners", nullptr, wkbNone);
        // Three fields here against two in parcels: the shape column that parcels has and owners
        // lacks makes up the difference, so SHARE and VALUE end up at the same index. Adding or
        // moving a field in one table breaks that match, which the test asserts.
        OGRFieldDefn parcel("PARCEL", OFTString), person("PERSON", OFTString), share("SHARE", OFTReal);
        owners->CreateField(&parcel);
        owners->CreateField(&person);
        owners->CreateField(&share);
        for (auto [n, v, wkt] : {std::tuple{"Parcel North", 1200.5, "POLYGON((0 0,0 50,100 50,100 0,0 0))"},
                                 std::tuple{"Parcel East", 830.0, "POLYGON((120 0,120 40,200 40,200 0,120 0))"}}) {
            OGRFeature feature(parcels->GetLayerDefn());
            feature.SetField("NAME", n);
            feature.SetField("VALUE", v);
            OGRGeometry* geometry = nullptr;
            OGRGeometryFactory::createFromWkt(wkt, &utm, &geometry);
            // The feature takes ownership of the geometry, so it is not destroyed here;
            // SetGeometry would copy it instead.
            feature.SetGeometryDirectly(geometry);
            ASSERT_EQ(parcels->CreateFeature(&feature), OGRERR_NONE);
        }
        // PARCEL repeats the NAME of the parcel it belongs to. Parcel North gets two owners and
        // Parcel East one, which makes the three related rows the test counts.
        for (auto [p, who, s] : {std::tuple{"Parcel North", "Ann", 0.25}, std::tuple{"Parcel North", "Bo", 0.75},
                                 std::tuple{"Parcel East", "Cy", 1.0}}) {
            OGRFeature row(owners->GetLayerDefn());
            row.SetField("PARCEL", p);
            row.SetField("PERSON", who);
            row.SetField("SHARE", s);
            ASSERT_EQ(owners->CreateFeature(&row), OGRERR_NONE);
        }
        // Closing flushes the tables to disk and ends the life of the layer pointers. The
        // features, which refer to the layer definitions, are gone by then because they live
        // inside the loops.
        GDALClose(created);
    }
    auto* dataset =
        static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
    ASSERT_NE(dataset, nullptr);
    // The left table is the origin and the right one the destination: one parcel, found by NAME,
    // leads to many owners through PARCEL.
    auto relationship = std::make_unique<GDALRelationship>("parcel_owners", "parcels", "owners", GRC_ONE_TO_MANY);
    relationship->SetLeftTableFields({"NAME"});
    relationship->SetRightTableFields({"PARCEL"});
    std::string failure;
    // The dataset takes over the relationship, and on failure the reason is put into the string
    // that the message prints.
    EXPECT_TRUE(dataset->AddRelationship(std::move(relationship), failure)) << failure;
    GDALClose(dataset);
}

class RelatedRowsTest : public ReportFixture {
protected:
    // A derived destructor runs before that of its base, so the script host is closed while the
    // report manager and the application still exist.
    ~RelatedRowsTest() override { CLxScriptHost::Close(); }
};

TEST_F(RelatedRowsTest, RelatedRowsListTheirOwnFieldsInTheirOwnNumberFormats)
{
    const auto path = dir_ / "related.gdb";
    write_related_geodatabase(path);
    IFeatureWorkspacePtr workspace(gdb::new_file_gdb_workspace_factory()->OpenFromFile(com::path_text(path)));
    ASSERT_TRUE(workspace);
    IFeatureClassPtr parcels = workspace->OpenFeatureClass(L"parcels");
    IFeatureLayerPtr layer = carto::make_feature_layer(parcels);
    // The layer shows VALUE with three decimals and grouped thousands; the
    // owners' SHARE sits at the same field index in its own table.
    ILayerFieldsPtr layer_fields(layer);
    const long value_index = layer_fields->FindField(L"VALUE");
    // The test rests on this equality: with different indexes, a number format looked up by field
    // index in the wrong table could go unnoticed.
    ASSERT_EQ(value_index, workspace->OpenTable(L"owners")->FindField(L"SHARE"));
    auto format = com::make<carto::NumericFormat>();
    // Three decimals, padded with zeros and grouped, turn 1200.5 into 1,200.500 and 830 into
    // 830.000. Both differ from the default form, so it shows which format was applied.
    format->put_RoundingValue(3);
    format->put_ZeroPad(true);
    format->put_UseSeparator(true);
    layer_fields->FieldInfo(value_index)->put_NumberFormat(INumberFormatPtr(format));

    ASSERT_EQ(tsl_ReportManager_ClearFeatureList(), S_OK);
    auto cursor = parcels->Search(nullptr, false);
    // NextFeature gives a null pointer at the end, which ends the loop. The features are handed
    // over in cursor order, and the expected texts below follow that order.
    while (IFeaturePtr feature = cursor->NextFeature())
        ASSERT_EQ(
            tsl_ReportManager_AddFeature(feature, feature->Value(parcels->FindField(L"NAME")).bstrVal().c_str(), layer),
            S_OK);

    // The same FIELD_NAME and FIELD_VALUE items stand at two depths. Directly under the feature
    // they list the parcel's own fields, inside the relate detail those of the current related
    // row. The differing item names (own_name and name, own_value and value) let the checks tell
    // the two apart.
    auto& report = open(write_template("related.xml", R"(<lx_report><lx_page><lx_detail type="features">
        <lx_field name="f" field="FEATURENAME" left="0" top="0" width="90" height="10"/>
        <lx_detail type="fields" fromcurpos="true">
          <lx_field name="own_name" field="FIELD_NAME" left="0" top="0" width="90" height="10"/>
          <lx_field name="own_value" field="FIELD_VALUE" left="100" top="0" width="90" height="10"/></lx_detail>
        <lx_detail type="relate" fromcurpos="true">
          <lx_field name="relate" field="RELATENAME" left="0" top="0" width="90" height="10"/>
          <lx_detail type="fields" fromcurpos="true">
            <lx_field name="name" field="FIELD_NAME" left="0" top="0" width="90" height="10"/>
            <lx_field name="value" field="FIELD_VALUE" left="100" top="0" width="90" height="10"/></lx_detail>
        </lx_detail>
      </lx_detail></lx_page></lx_report>)"));
    auto document = report.Layout().WriteRenderedReport(report);
    const auto pages = rendered_pages(*document);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    EXPECT_EQ(texts_named(page, L"f"), (std::vector<std::wstring>{L"Parcel North", L"Parcel East"}));
    // One relate row for each owner, two under Parcel North and one under Parcel East, with the
    // relationship's name followed by the related table's.
    EXPECT_EQ(texts_named(page, L"relate"), std::vector<std::wstring>(3, L"parcel_owners: owners"));

    // Each parcel's own VALUE in the layer's format; the related rows' fields
    // after each relate row, SHARE in its own table's default format.
    std::vector<std::pair<std::wstring, std::wstring>> own, related;
    const auto own_names = texts_named(page, L"own_name"), own_values = texts_named(page, L"own_value");
    // The two lists are paired by position, which holds because each row of the fields detail
    // prints one name and one value.
    for (std::size_t i = 0; i < own_names.size(); ++i)
        own.emplace_back(own_names[i], own_values[i]);
    const auto names = texts_named(page, L"name"), values = texts_named(page, L"value");
    for (std::size_t i = 0; i < names.size(); ++i)
        related.emplace_back(names[i], values[i]);
    // Searched for instead of comparing the whole list, since the parcel's other fields are listed
    // as well.
    EXPECT_NE(std::find(own.begin(), own.end(), std::pair<std::wstring, std::wstring>(L"VALUE", L"1,200.500")),
              own.end());
    EXPECT_NE(std::find(own.begin(), own.end(), std::pair<std::wstring, std::wstring>(L"VALUE", L"830.000")),
              own.end());
    // With the layer's format wrongly carried over by index, the shares would read 0.250, 0.750
    // and 1.000.
    const std::vector<std::pair<std::wstring, std::wstring>> owners = {{L"PERSON", L"Ann"}, {L"SHARE", L"0.25"},
                                                                       {L"PERSON", L"Bo"},  {L"SHARE", L"0.75"},
                                                                       {L"PERSON", L"Cy"},  {L"SHARE", L"1"}};
    std::vector<std::pair<std::wstring, std::wstring>> listed;
    // Drops the remaining fields of the owners table, such as PARCEL, and keeps the order of the
    // rows, so the comparison also checks that owners follow their parcels.
    for (const auto& entry : related)
        if (entry.first == L"PERSON" || entry.first == L"SHARE")
            listed.push_back(entry);
    EXPECT_EQ(listed, owners);
    // Closing the relate source leaves no related row behind.
    EXPECT_FALSE(report.DataSourceManager()->CurrentRelatedRow());
}

}  // namespace
