// The tools that write into their input: Add X,Y,Z Coordinates, Add
// Lat/Long Coordinates, Calculate Area and Calculate Length.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "geoprocessing/gp_add_lat_long_function.h"
#include "geoprocessing/gp_add_xyz_function.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

constexpr int utm33 = 32633;

// The tools under test add fields to their input and fill them, so the tests read results back
// from the input layer itself. Every run changes that layer for good, which is why SetUp writes
// all the data again for each test.
class InPlaceTools : public ToolFixture {
protected:
    void SetUp() override
    {
        // Longitude 15 on the equator is (500000, 0) in zone 33.
        write_layer(dir_.path(),
                    {"pts.shp",
                     wkbPoint,
                     {{"name", OFTString}},
                     {{"POINT (500000 0)", "meridian"}, {"POINT (500100 200)", "east"}},
                     utm33});
        write_layer(dir_.path(),
                    {"in.gpkg/lines",
                     wkbLineString,
                     {{"name", OFTString}},
                     {{"LINESTRING (0 0,3 4)", "five"}, {"LINESTRING (0 0,0 1000)", "kilometre"}},
                     utm33});
        // Sides of 100 and 200 give areas of 10000 and 40000, perimeters of 400 and 800, and
        // centres at x 50 and 100. The tests below use all of these.
        write_layer(dir_.path(),
                    {"in.gdb/squares",
                     wkbPolygon,
                     {{"name", OFTString}},
                     {{"POLYGON ((0 0,0 100,100 100,100 0,0 0))", "small"},
                      {"POLYGON ((0 0,0 200,200 200,200 0,0 0))", "large"}},
                     utm33});
        // The one layer with Z values, needed to fill a Z field with something other than a
        // default.
        write_layer(dir_.path(), {"in.gdb/peaks", wkbPoint25D, {}, {{"POINT Z (1 2 3)"}}, utm33});
        write_layer(dir_.path(), {"lines.shp", wkbLineString, {}, {{"LINESTRING (0 0,3 4)"}}, utm33});
        write_layer(dir_.path(), {"lots.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 300,300 300,300 0,0 0))"}}, utm33});
        write_layer(dir_.path(), {"in.gpkg/lots", wkbPolygon, {}, {{"POLYGON ((0 0,0 3,4 3,4 0,0 0))"}}, utm33});
    }

    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }

    // The value of a field of every feature, as a number.
    std::vector<double> numbers(const std::string& layer, const std::string& field)
    {
        // A missing field makes at() throw, and a value that is no number makes stod throw. Either
        // way GoogleTest reports the test as failed instead of comparing wrong data.
        std::vector<double> values;
        for (const auto& feature : read_layer(dir_.path(), layer).features)
            values.push_back(std::stod(feature.values.at(field)));
        return values;
    }

    // Returns void because ASSERT_EQ leaves the enclosing function with a plain return. A
    // differing count therefore ends only this helper, and the calling test goes on.
    static void expect_near(const std::vector<double>& actual, const std::vector<double>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        // The tolerance is relative above 1 and absolute below it: 0.04 for an expected 40000, but
        // 0.000001 for an expected 0.005.
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-6 * std::max(1.0, std::fabs(expected[i]))) << i;
    }
};

// The cases run one after another on the same layers. The second case repeats the parameters of
// the first, so it finds X and Y already in pts.shp and must still succeed with the right values
// in them.
TEST_F(InPlaceTools, CoordinatesOfAPointOfEachFeature)
{
    struct Case {
        std::vector<ParameterText> values;
        const char* layer;
        const char* field;
        std::vector<double> expected;
    };
    // TO_POINT takes the end of a line, so (3 4) and (0 1000) give 4 and 1000 for Y. Without a
    // source point the squares give the x of their centres, 50 and 100. In the projected case the
    // second point lies 100 m east of longitude 15 on the equator, where a degree is about 111 km,
    // which adds roughly 0.0009 degrees.
    const Case cases[] = {
        {{{L"in_features", at("pts.shp")}, {L"x_field", L"X"}, {L"y_field", L"Y"}}, "pts.shp", "X", {500000, 500100}},
        {{{L"in_features", at("pts.shp")}, {L"x_field", L"X"}, {L"y_field", L"Y"}}, "pts.shp", "Y", {0, 200}},
        {{{L"in_features", at("in.gdb/peaks")}, {L"x_field", L"PX"}, {L"z_field", L"PZ"}}, "in.gdb/peaks", "PZ", {3}},
        {{{L"in_features", at("in.gpkg/lines")}, {L"source_point", L"TO_POINT"}, {L"y_field", L"TY"}},
         "in.gpkg/lines",
         "TY",
         {4, 1000}},
        {{{L"in_features", at("in.gdb/squares")}, {L"x_field", L"CX"}}, "in.gdb/squares", "CX", {50, 100}},
        // Projected into geographic coordinates.
        {{{L"in_features", at("pts.shp")},
          {L"x_field", L"LON"},
          {L"project_data", L"PROJECT_DATA"},
          {L"out_spatial_reference", L"EPSG:4326"}},
         "pts.shp",
         "LON",
         {15, 15.000898}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const RunResult run = run_tool(L"AddXYZ", c.values);
        ASSERT_TRUE(run.succeeded) << run;
        const auto values = numbers(c.layer, c.field);
        ASSERT_EQ(values.size(), c.expected.size());
        // The tolerance has to stay well below 0.0009, or the projected second point could not be
        // told from longitude 15 itself.
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-5) << i;
    }
}

// No output coordinate system is passed in any case, so the tool has to get from the layer's own
// system to angles by itself. The expected field lists also check that the new fields come after
// the existing ones, longitude before latitude.
TEST_F(InPlaceTools, LatitudeAndLongitudeAsAngleTexts)
{
    write_layer(dir_.path(), {"in.gdb/meridian", wkbPoint, {}, {{"POINT (500000 0)"}}, utm33});
    // Geographic data keeps its own system.
    write_layer(dir_.path(), {"in.gpkg/south", wkbPoint, {}, {{"POINT (-15.5 -0.25)"}}, 4326});
    struct Case {
        const char* layer;
        std::vector<std::string> fields;
        const char* longitude;
        const char* latitude;
    };
    // The sign of the angle moves into the letter: -15.5 becomes 15 degrees 30 minutes W, as half
    // a degree is 30 minutes, and -0.25 becomes 15 minutes S. An angle of zero counts as N.
    const Case cases[] = {
        {"pts.shp", {"name", "LON", "LAT"}, "15\u00B0 0' 0.00\" E", "0\u00B0 0' 0.00\" N"},
        {"in.gdb/meridian", {"LON", "LAT"}, "15\u00B0 0' 0.00\" E", "0\u00B0 0' 0.00\" N"},
        {"in.gpkg/south", {"LON", "LAT"}, "15\u00B0 30' 0.00\" W", "0\u00B0 15' 0.00\" S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        const RunResult run =
            run_tool(L"Add_Lat_long",
                     {{L"in_features", at(c.layer)}, {L"longitude_field", L"LON"}, {L"latitude_field", L"LAT"}});
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.layer);
        EXPECT_EQ(out.fields, c.fields);
        EXPECT_EQ(out.features[0].values.at("LON"), c.longitude);
        EXPECT_EQ(out.features[0].values.at("LAT"), c.latitude);
    }
}

// Two of the four points are empty. The AddXYZ case fills two fields, and the warning must still
// say 2, so features are counted and not the values written for them.
TEST_F(InPlaceTools, FeaturesWithoutCoordinatesAreCountedOnceAndGetZero)
{
    struct Case {
        const wchar_t* tool;
        const char* layer;
        std::vector<ParameterText> fields;
        const char* field;
        const char* zero;
    };
    const Case cases[] = {
        {L"AddXYZ", "in.gpkg/holes", {{L"x_field", L"X"}, {L"y_field", L"Y"}}, "X", "0"},
        {L"Add_Lat_long", "in.gpkg/empties", {{L"longitude_field", L"LON"}}, "LON", "0\u00B0 0' 0.00\" E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        // The layer is written inside the loop because each case names one of its own, and the run
        // then changes it.
        write_layer(dir_.path(),
                    {c.layer,
                     wkbPoint,
                     {},
                     {{"POINT (500000 0)"}, {"POINT EMPTY"}, {"POINT (500100 0)"}, {"POINT EMPTY"}},
                     utm33});
        std::vector<ParameterText> values{{L"in_features", at(c.layer)}};
        values.insert(values.end(), c.fields.begin(), c.fields.end());
        const RunResult run = run_tool(c.tool, values);
        ASSERT_TRUE(run.succeeded) << run;
        // The whole list of warnings is compared, so a second message, such as one per feature or
        // per field, would fail the test as well.
        EXPECT_EQ(run.warnings,
                  (std::vector<std::wstring>{L"Source feature class contains 2 invalid feature(s).\n"
                                             L"The coordinates for these features are set to 0."}))
            << run;
        const LayerContents out = read_layer(dir_.path(), c.layer);
        ASSERT_EQ(out.features.size(), 4u);
        EXPECT_EQ(out.features[1].values.at(c.field), c.zero);
        // The feature after an empty one must get its real coordinate, which shows that the run
        // goes on past the gap and that zero is not carried over to later rows.
        EXPECT_NE(out.features[2].values.at(c.field), c.zero);
    }
}

// Several cases write to MEASURE in the same layer. Only the first run can add the field; later
// ones must replace the values of the run before, as when squares goes from 10000 to 1 and at last
// to 400.
TEST_F(InPlaceTools, AreasAndLengthsInTheChosenUnit)
{
    struct Case {
        const wchar_t* tool;
        const char* layer;
        const wchar_t* units;
        std::vector<double> expected;
        const wchar_t* message;
    };
    // The data is in metres, and each expectation follows from that. A 300 by 300 lot is 90000
    // square metres, or 9 hectares. The 4 by 3 lot is 12 square metres, or 1200 square decimetres.
    // 10000 square metres are about 2.471 acres, and 5 metres are 5 / 0.3048 feet. With no unit
    // chosen, the result stays in the unit of the layer's coordinate system, and the message names
    // that unit.
    const Case cases[] = {
        {L"CalculateArea", "in.gdb/squares", L"", {10000, 40000}, L"Measure unit: square Meter"},
        {L"CalculateArea", "in.gdb/squares", L"Hectares", {1, 4}, L"Measure unit: Hectare"},
        {L"CalculateArea", "in.gdb/squares", L"Acres", {2.4710538, 9.8842153}, L"Measure unit: Acre"},
        {L"CalculateArea", "in.gdb/squares", L"squareKilometers", {0.01, 0.04}, L"Measure unit: square Kilometer"},
        {L"CalculateArea", "lots.shp", L"Hectares", {9}, L"Measure unit: Hectare"},
        {L"CalculateArea", "in.gpkg/lots", L"squareDecimeters", {1200}, L"Measure unit: square Decimeter"},
        {L"CalculateLength", "in.gpkg/lines", L"", {5, 1000}, L"Measure unit: Meter"},
        {L"CalculateLength", "in.gpkg/lines", L"Kilometers", {0.005, 1}, L"Measure unit: Kilometer"},
        {L"CalculateLength", "lines.shp", L"Feet", {5 / 0.3048}, L"Measure unit: Foot"},
        // Polygons get their perimeter.
        {L"CalculateLength", "in.gdb/squares", L"", {400, 800}, L"Measure unit: Meter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        std::vector<ParameterText> values{{L"in_features", at(c.layer)}, {L"out_field", L"MEASURE"}};
        // An empty text in the table means that the parameter is left out of the call altogether,
        // so that the tool's default applies; it is not passed as an empty value.
        if (*c.units)
            values.push_back({L"output_units", c.units});
        const RunResult run = run_tool(c.tool, values);
        ASSERT_TRUE(run.succeeded) << run;
        // The message is looked for anywhere among the run's texts, since other messages may come
        // before or after it.
        EXPECT_NE(std::find(run.texts.begin(), run.texts.end(), c.message), run.texts.end()) << c.message;
        expect_near(numbers(c.layer, "MEASURE"), c.expected);
    }
}

// Each case breaks one rule about the parameters and has to be refused with a message that points
// to the cause.
TEST_F(InPlaceTools, ChecksOfTheParameters)
{
    // Written without a coordinate system code, so the layer gives Add_Lat_long nothing to convert
    // its coordinates from.
    write_layer(dir_.path(), {"nowhere.shp", wkbPoint, {}, {{"POINT (1 1)"}}});
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> values;
        const wchar_t* error;
    };
    // The last case names an existing text field as the output: a field that cannot hold an area
    // is refused and not replaced. The one before it fails because lines have no area to
    // calculate.
    const Case cases[] = {
        {L"AddXYZ",
         {{L"in_features", at("pts.shp")}},
         L"X Field: At least one of parameters 'X Field' or 'Y Field' or 'Z Field' should be specified"},
        {L"AddXYZ",
         {{L"in_features", at("pts.shp")}, {L"x_field", L"X"}, {L"project_data", L"PROJECT_DATA"}},
         L"Output Spatial Reference: Value is required while 'Project Data' value is set"},
        {L"Add_Lat_long",
         {{L"in_features", at("nowhere.shp")}, {L"longitude_field", L"LON"}},
         L"Output Spatial Reference: Projected or Geographic coordinate system is required"},
        {L"CalculateArea", {{L"in_features", at("in.gpkg/lines")}, {L"out_field", L"A"}}, L"holds Polyline features"},
        {L"CalculateArea",
         {{L"in_features", at("in.gdb/squares")}, {L"out_field", L"name"}},
         L"Output Field: Invalid field type"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_tool(c.tool, c.values);
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(c.error)) << run;
    }
    // The second case named a valid field X, so this shows that a refused run does not add its
    // fields before it stops.
    EXPECT_EQ(read_layer(dir_.path(), "pts.shp").fields, (std::vector<std::string>{"name"}));
}

// A shapefile keeps field names in its .dbf, which allows at most 10 characters, and the requested
// name has 18 and contains spaces.
TEST_F(InPlaceTools, AFieldNameTheFormatCannotHoldIsUsedAsTheWorkspaceNamesIt)
{
    const RunResult run = run_tool(L"AddXYZ", {{L"in_features", at("lines.shp")}, {L"x_field", L"start x coordinate"}});
    ASSERT_TRUE(run.succeeded) << run;
    // An assertion and not an expectation, because warnings[0] is read further down.
    ASSERT_EQ(run.warnings.size(), 1u) << run;
    EXPECT_TRUE(run.has_warning(L"X Field: invalid field name 'start x coordinate' was changed to '")) << run;
    const LayerContents out = read_layer(dir_.path(), "lines.shp");
    // The new name is not spelled out in the test. It is taken from the layer's last field and
    // then looked for, in quotes, in the warning, so that the message and the stored field have to
    // agree.
    const std::string& added = out.fields.back();
    EXPECT_NE(run.warnings[0].find(L"'" + std::wstring(added.begin(), added.end()) + L"'"), std::wstring::npos);
    // The line runs from (0 0) to (3 4), so its middle has x 1.5. That number has an exact binary
    // form, which allows a comparison without tolerance.
    EXPECT_EQ(std::stod(out.features[0].values.at(added)), 1.5);
}

// The run itself, without the validation before it that refuses most of
// these: what reaches it by another way fails with its reason and changes
// nothing.
TEST_F(InPlaceTools, ARunThatCannotWriteAnythingFailsNamingWhy)
{
    write_layer(dir_.path(), {"in.gpkg/plain", wkbNone, {{"name", OFTString}}, {}});
    {
        // The rows passed to write_layer begin with a shape text, which a table without geometry
        // has no place for, so its one row is added through GDAL. The braces matter: the feature
        // goes first, then the dataset pointer, and the file is let go before a tool opens it.
        GdalDatasetPtr gpkg = open_or_create(dir_.path() / "in.gpkg");
        OGRLayer* plain = gpkg->GetLayerByName("plain");
        OGRFeature row(plain->GetLayerDefn());
        row.SetField(0, "row");
        ASSERT_EQ(plain->CreateFeature(&row), OGRERR_NONE);
    }
    // The flag picks the function to run: true for the latitude and longitude one, false for the
    // X, Y, Z one.
    struct Case {
        bool lat_long;
        std::vector<ParameterText> values;
        const wchar_t* error;
    };
    // A field name of blanks counts as no name at all. A missing input parameter and a path to a
    // file that does not exist end in the same message, while a table that exists but has no
    // shapes gets one of its own.
    const Case cases[] = {
        {false, {{L"in_features", at("pts.shp")}}, L"No fields are specified to calculate"},
        {false, {{L"in_features", at("pts.shp")}, {L"x_field", L"  "}}, L"No fields are specified to calculate"},
        {true, {{L"in_features", at("pts.shp")}}, L"No fields are specified to calculate"},
        {false, {{L"x_field", L"X"}}, L"Invalid Input Features parameter value"},
        {true, {{L"in_features", at("gone.shp")}, {L"longitude_field", L"LON"}}, L"Invalid Input Features parameter value"},
        {false, {{L"in_features", at("in.gpkg/plain")}, {L"x_field", L"X"}}, L"Invalid source feature class"},
        {true, {{L"in_features", at("in.gpkg/plain")}, {L"longitude_field", L"LON"}}, L"Invalid source feature class"},
    };
    // The failure's text; "" when the run reported success.
    auto run_directly = [](auto tool, const std::vector<ParameterText>& values) -> std::wstring {
        // The tool is wrapped in a ToolRun only to turn the texts into parameter values; execute
        // is then called directly with them, which is how validation is left out.
        ToolRun run{IGPFunctionPtr(tool)};
        run.set_values(values);
        gputils::GpFunctionValidationParameters vp;
        vp.values = run.parameters();
        vp.utilities = gp::new_utilities();
        velkor::HeadlessProgressTracker tracker;
        // Only velkor::exception is turned into text. Any other exception leaves the lambda and
        // fails the test, so an unexpected kind of failure cannot pass as an expected one.
        try {
            tool->execute(vp, tracker);
        } catch (const velkor::exception& error) {
            return error.message();
        }
        return {};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.error, c.error + wcslen(c.error)));
        // The two functions are of different types, which is why run_directly takes its tool as
        // auto. A new object is made for each case, so no state is carried from one run to the
        // next.
        const std::wstring failure = c.lat_long
            ? run_directly(com::make<GpFunctionCLASS<GpAddLatLongFunction>>(), c.values)
            : run_directly(com::make<GpFunctionCLASS<GpAddXYZFunction>>(), c.values);
        EXPECT_EQ(failure, c.error);
        // Both layers are checked after every case, whichever one it used, so a field added before
        // the failure would show up at once.
        EXPECT_EQ(read_layer(dir_.path(), "pts.shp").fields, (std::vector<std::string>{"name"}));
        EXPECT_EQ(read_layer(dir_.path(), "in.gpkg/plain").fields, (std::vector<std::string>{"name"}));
    }
}

}  // namespace
}  // namespace gp::test
