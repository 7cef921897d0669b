// The tools' own steps during validation: choices that follow the input,
// parameters switched on and off, field lists emptied for a new table, and
// derived outputs.
#include <gtest/gtest.h>

#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_values.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Gives the names, not the codes, in the domain's order, so the comparisons below also check the
// order. A parameter without a coded value domain gives an empty list, as the loop tests the
// domain before it asks for the count.
std::vector<std::wstring> choices(IGPParameter* parameter)
{
    std::vector<std::wstring> names;
    IGPCodedValueDomainPtr domain = parameter->Domain();
    for (long i = 0; domain && i < domain->CodeCount(); ++i)
        names.push_back(domain->Name(i));
    return names;
}

class ToolSteps : public ToolFixture {
protected:
    void SetUp() override
    {
        // The classes differ in what the choices depend on: shape type, and a projected (3857) or
        // geographic (4326) system. The shapefile is created without naming a system, and the
        // units test expects unknown units for it.
        IFeatureWorkspacePtr data = create_geopackage(dir_.path());
        create_feature_class(data, L"lines", esriGeometryPolyline, {{L"name", esriFieldTypeString}}, false, 3857);
        create_feature_class(data, L"polygons", esriGeometryPolygon, {{L"name", esriFieldTypeString}}, false, 3857);
        create_feature_class(data, L"geographic", esriGeometryPolygon, {}, false, 4326);
        create_feature_class(data, L"multipoints", esriGeometryMultipoint);
        IFeatureWorkspacePtr shapes = create_workspace(gdb::new_shapefile_workspace_factory(), dir_.path(), L"shapes");
        create_feature_class(shapes, L"unknown", esriGeometryPolygon);
    }

    // Searches the run's parameters by keyword and returns null when none matches. Most callers
    // dereference the result at once, so a renamed keyword stops the test there instead of failing
    // an expectation.
    IGPParameterPtr parameter(ToolRun& run, const std::wstring& keyword)
    {
        for (const auto& parameter : run.parameter_list())
            if (parameter->Name() == keyword)
                return parameter;
        return nullptr;
    }
};

TEST_F(ToolSteps, SourcePointsFollowTheInputsShapeType)
{
    struct Case {
        const wchar_t* tool;
        const wchar_t* input;
        std::vector<std::wstring> offered;
    };
    // Polygons offer a label point and no ends, lines offer their two ends, and multipoints are
    // left with the centre. Both tools must agree for the same input.
    const Case cases[] = {
        {L"VelkorPro_Features2Centroids", L"data.gpkg/polygons", {L"CENTER_POINT", L"LABEL_POINT"}},
        {L"VelkorPro_Features2Centroids", L"data.gpkg/lines", {L"CENTER_POINT", L"FROM_POINT", L"TO_POINT"}},
        {L"VelkorPro_Features2Centroids", L"data.gpkg/multipoints", {L"CENTER_POINT"}},
        {L"VelkorPro_AddXYZ", L"data.gpkg/lines", {L"CENTER_POINT", L"FROM_POINT", L"TO_POINT"}},
        {L"VelkorPro_AddXYZ", L"data.gpkg/multipoints", {L"CENTER_POINT"}},
    };
    for (const auto& c : cases) {
        ToolRun run(tool(c.tool));
        // The input alone is set, so other parameters are still missing. The messages are ignored,
        // because the choices are what this validation is run for.
        validate(run, {{L"in_features", path(c.input)}});
        EXPECT_EQ(choices(parameter(run, L"source_point")), c.offered) << c.tool << L" " << c.input;
    }
}

TEST_F(ToolSteps, OutputUnitsFollowTheCoordinateSystem)
{
    // The lists are compared element by element, so a unit moved within the list fails the test
    // just as a missing one does.
    const std::vector<std::wstring> projected_areas{
        L"Acres",        L"Hectares",         L"squareInches",        L"squarePoints",        L"squareFeet",
        L"squareYards",  L"squareMiles",      L"squareNauticalMiles", L"squareMillimeters",   L"squareCentimeters",
        L"squareMeters", L"squareKilometers", L"squareDecimeters",    L"squareDecimalDegrees"};
    struct Case {
        const wchar_t* tool;
        const wchar_t* input;
        std::vector<std::wstring> offered;
    };
    const Case cases[] = {
        {L"VelkorPro_CalculateArea", L"data.gpkg/polygons", projected_areas},
        {L"VelkorPro_CalculateArea", L"data.gpkg/geographic", {L"squareDecimalDegrees"}},
        {L"VelkorPro_CalculateArea", L"shapes/unknown.shp", {L"squareUnknownUnits"}},
        {L"VelkorPro_CalculateLength",
         L"data.gpkg/lines",
         {L"Inches", L"Points", L"Feet", L"Yards", L"Miles", L"NauticalMiles", L"Millimeters", L"Centimeters",
          L"Meters", L"Kilometers", L"Decimeters", L"DecimalDegrees"}},
    };
    for (const auto& c : cases) {
        ToolRun run(tool(c.tool));
        // These texts carry no keyword, so their order matters: the input first, then the field
        // that takes the measure.
        validate(run, {{{}, path(c.input)}, {{}, L"measure"}});
        EXPECT_EQ(choices(parameter(run, L"output_units")), c.offered) << c.input;
    }
    // Projecting into a geographic system offers its units instead.
    ToolRun run(tool(L"VelkorPro_CalculateArea"));
    // The input is the projected class that offered fourteen units above. With projecting switched
    // on and EPSG:4326 as the target, one unit is left, so the choices follow the target system
    // and not the input's.
    validate(run, {{{}, path(L"data.gpkg/polygons")}, {{}, L"measure"}, {{}, L"PROJECT_DATA"}, {{}, L"EPSG:4326"}});
    EXPECT_EQ(choices(parameter(run, L"output_units")), std::vector<std::wstring>{L"squareDecimalDegrees"});
}

TEST_F(ToolSteps, ParametersSwitchOnAndOffWithOthers)
{
    ToolRun add(tool(L"VelkorPro_AddXYZ"));
    // A reference is given while projecting is off: validation must both disable the parameter and
    // drop the text, or a value that has no effect would stay behind.
    validate(add, {{{}, path(L"data.gpkg/lines")}, {L"x_field", L"x"}, {L"out_spatial_reference", L"EPSG:4326"}});
    EXPECT_FALSE(parameter(add, L"out_spatial_reference")->Enabled());
    EXPECT_TRUE(parameter(add, L"out_spatial_reference")->Value()->IsEmpty());
    // The same run is validated again and keeps its input. The reference is repeated because the
    // validation before has emptied it.
    validate(add, {{L"project_data", L"PROJECT_DATA"}, {L"out_spatial_reference", L"EPSG:4326"}});
    EXPECT_TRUE(parameter(add, L"out_spatial_reference")->Enabled());

    ToolRun split(tool(L"VelkorPro_Polygons2Polylines"));
    validate(split, {{{}, path(L"data.gpkg/polygons")}, {{}, path(L"data.gpkg/out")}});
    EXPECT_FALSE(parameter(split, L"split_method")->Enabled());
    // Just the switch is set here; the input and output come from the first validation of this
    // run.
    validate(split, {{L"split_polyline", L"true"}});
    EXPECT_TRUE(parameter(split, L"split_method")->Enabled());

    ToolRun ordered(tool(L"VelkorPro_Points2Polyline"));
    // The points get a folder of their own, since create_geopackage makes data.gpkg in the folder
    // it is given and SetUp has already made one in the main folder.
    std::filesystem::create_directory(dir_.path() / "more");
    create_feature_class(create_geopackage(dir_.path() / "more"), L"points", esriGeometryPoint);
    validate(ordered,
             {{{}, path(L"more/data.gpkg/points")},
              {{}, path(L"more/data.gpkg/out")},
              {L"use_input_features_order", L"USE_INPUT_FEATURES_ORDER"}});
    EXPECT_TRUE(parameter(ordered, L"order_by_field")->Enabled());
    // The test never sets this field: validation fills in OBJECTID when the input order is asked
    // for, and takes it away again when the switch is turned off.
    EXPECT_EQ(parameter(ordered, L"order_by_field")->Value()->GetAsText(), L"OBJECTID");
    validate(ordered, {{L"use_input_features_order", L"DO_NOT_USE_INPUT_FEATURES_ORDER"}});
    EXPECT_FALSE(parameter(ordered, L"order_by_field")->Enabled());
    EXPECT_TRUE(parameter(ordered, L"order_by_field")->Value()->IsEmpty());
}

TEST_F(ToolSteps, FieldListsAreEmptiedWhenTheirTableChanges)
{
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> texts;
        const wchar_t* table;
        const wchar_t* list;
    };
    const Case cases[] = {
        {L"VelkorPro_Table2Text",
         {{{}, path(L"data.gpkg/lines")}, {{}, L"name"}, {{}, path(L"out.csv")}},
         L"in_table",
         L"exp_field"},
        {L"VelkorPro_Identity",
         {{L"in_features", path(L"data.gpkg/lines")},
          {L"source_fields", L"name"},
          {L"identity_features", path(L"data.gpkg/polygons")},
          {L"out_feature_class", path(L"data.gpkg/out")}},
         L"in_features",
         L"source_fields"},
    };
    for (const auto& c : cases) {
        ToolRun run(tool(c.tool));
        validate(run, c.texts);
        // Shows that the first validation keeps the list, so that finding it empty later can be
        // put down to the change of table.
        EXPECT_EQ(parameter(run, c.list)->Value()->GetAsText(), L"name") << c.tool;
        // The user picks another table.
        IGPParameterEditPtr(parameter(run, c.table))->putref_Value(new_de_feature_class(path(L"data.gpkg/polygons")));
        // The polygons have a "name" field too, so the old list would still fit the new table. It
        // must be emptied all the same: the change of table counts, not whether the fields exist.
        run.validate(nullptr);
        EXPECT_TRUE(parameter(run, c.list)->Value()->IsEmpty()) << c.tool;
    }
}

TEST_F(ToolSteps, DerivedOutputsDescribeWhatTheRunWillMake)
{
    ToolRun add(tool(L"VelkorPro_AddXYZ"));
    // The blanks around "easting" must be gone from the field name that the output describes.
    validate(add, {{{}, path(L"data.gpkg/lines")}, {L"x_field", L" easting "}, {L"y_field", L"northing"}});
    IDETablePtr output = parameter(add, L"out_features")->Value();
    // The value is asked for its table interface, which gives null if it has none. The assertion
    // stops the test before the lookups below would use it.
    ASSERT_TRUE(output && output->Fields());
    EXPECT_GE(output->Fields()->FindField(L"easting"), 0);
    EXPECT_GE(output->Fields()->FindField(L"northing"), 0);
    EXPECT_GE(output->Fields()->FindField(L"name"), 0);
    // The tool adds fields to its input, so the derived output carries the input's own path, with
    // the old field beside the new ones.
    EXPECT_EQ(IDataElementPtr(output)->CatalogPath(), path(L"data.gpkg/lines"));

    ToolRun transfer(tool(L"VelkorPro_TransferConvertFeatures"));
    // The second text is the destination that the features are written into, and the derived
    // output must name that layer rather than the input.
    validate(transfer, {{{}, path(L"data.gpkg/polygons")}, {{}, path(L"data.gpkg/lines")}});
    EXPECT_EQ(parameter(transfer, L"out_features")->Value()->GetAsText(), path(L"data.gpkg/lines"));

    ToolRun create(tool(L"VelkorPro_CreatePGDB"));
    // A separator at the end of the folder must not be doubled, and the blanks around the name
    // must go: the expected path ends in "parcels.gpkg".
    validate(create, {{{}, dir_.path().wstring() + L"/"}, {{}, L" parcels "}});
    EXPECT_EQ(IDataElementPtr(parameter(create, L"out_pgdb")->Value())->CatalogPath(), path(L"parcels.gpkg"));
}

}  // namespace
}  // namespace gp::test
