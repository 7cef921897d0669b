// The fields a tool's output will have, described to the geoprocessor while
// it updates values, before anything is written: ID fields, the names a
// workspace keeps for itself, overlay prefixes and group fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/geoprocessing/gp_data_element.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Checks the fields that tools describe for an output during validation, and the fields, texts and
// warnings that a real run leaves behind. SetUp writes small input layers and empty output
// containers into the test's directory. The tests of descriptions go through described_fields,
// which validates a tool and reads the field list from its output parameter, so no output is read
// back. The other tests run the tool, read the written shapefile and compare it with the run's
// warnings.
class OutputSchema : public ToolFixture {
protected:
    void SetUp() override
    {
        // "shape_length" is here to meet the Shape_Length that the out.gpkg outputs have of their
        // own, while "area" resembles Shape_Area but does not clash with it. A row holds the shape
        // first, then the values in field order: name "a", shape_length 4, area 1.
        const std::vector<FieldSpec> fields{{"name", OFTString}, {"shape_length", OFTReal}, {"area", OFTReal}};
        const std::vector<std::vector<std::string>> rows{{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "a", "4", "1"}};
        write_layer(dir_.path(), {"in.gpkg/parcels", wkbPolygon, fields, rows});
        // The text field "Shape" clashes with the name of an output's shape field. The layer has
        // no features, so erasing with it removes nothing.
        write_layer(dir_.path(), {"in.gpkg/zones", wkbPolygon, {{"zone", OFTString}, {"Shape", OFTString}}, {}});
        write_layer(dir_.path(), {"wells.shp", wkbPoint, {{"basin", OFTString}}, {}});
        create_container(dir_.path(), "out.gpkg");
        create_container(dir_.path(), "out.gdb");
    }

    // The names of the output's fields as the updating validation describes
    // them; empty when it describes none.
    std::vector<std::string> described_fields(const std::wstring& tool_name, const std::vector<ParameterText>& texts,
                                              const std::wstring& output)
    {
        // Callers pass the tool's name without its "VelkorPro_" prefix.
        ToolRun run(tool(L"VelkorPro_" + tool_name));
        IGPMessagesPtr messages = validate(run, texts);
        // An EXPECT, since the ASSERT macros of GoogleTest return without a value and cannot stand
        // in a function that returns one.
        EXPECT_LT(messages->MaxSeverity(), esriGPMessageSeverityError);
        std::vector<std::string> names;
        // The description is read from the value of the output parameter, so validate must have
        // run before. When Fields() gives null the list stays empty, and the caller's comparison
        // shows the failure.
        for (const auto& parameter : run.parameter_list())
            if (parameter->Name() == output)
                if (IFieldsPtr fields = IDETablePtr(com::query<IDETable>(parameter->Value().get()))->Fields())
                    for (long i = 0; i < fields->FieldCount(); ++i) {
                        // Held in a local, so that begin and end below belong to the same string.
                        const std::wstring name = fields->Field(i)->Name();
                        // Narrows character by character, which keeps a name intact only while it
                        // is ASCII, as the names in the tests that call this are.
                        names.emplace_back(name.begin(), name.end());
                    }
        return names;
    }
};

using Names = std::vector<std::string>;

// The same input goes to three kinds of output. In out.gpkg "shape_length" is dropped for the
// workspace's own Shape_Length, and the ID field asked for as "Shape" becomes "ID_Shape". In
// out.gdb "shape_length" stays. In a shapefile "shape_length" becomes "shape_leng" and
// "source_feature" becomes "source_fea", ten characters each.
TEST_F(OutputSchema, ConversionToolsCopyTheFieldsTheWorkspaceCanTakeAndAddTheIdField)
{
    // The expected names are compared as a whole list, so their order counts too: the workspace's
    // ID and shape, then the copied fields, then the ID field asked for.
    struct Case {
        const char* output;
        const wchar_t* id;
        Names expected;
    };
    const Case cases[] = {
        // A personal geodatabase keeps its own measure fields; "Shape" is the
        // shape's name.
        {"out.gpkg/parts", L"Shape", {"OBJECTID", "SHAPE", "name", "area", "ID_Shape", "Shape_Area", "Shape_Length"}},
        {"out.gdb/parts", L"PART_OF", {"OBJECTID", "SHAPE", "name", "shape_length", "area", "PART_OF"}},
        // Shapefile names are cut to ten characters.
        {"parts.shp", L"source_feature", {"FID", "SHAPE", "name", "shape_leng", "area", "source_fea"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(described_fields(L"Multipart2Singlepart",
                                   {{L"in_features", path(L"in.gpkg/parcels")},
                                    {L"out_feature_class", path(std::wstring(c.output, c.output + strlen(c.output)))},
                                    {L"id_field_name", c.id}},
                                   L"out_feature_class"),
                  c.expected);
    }
}

// Erase and Update describe the input's fields without "zone", which only the overlay has.
// Identity takes just the chosen ones, so "area" is missing there. Its "shape_length" becomes
// "IN_shape_length" and the overlay's "Shape" becomes "OV_Shape", while "name" and "zone" clash
// with nothing and stay.
TEST_F(OutputSchema, OverlayOutputs)
{
    EXPECT_EQ(described_fields(L"EraseFeatures",
                               {{L"in_features", path(L"in.gpkg/parcels")},
                                {L"erase_features", path(L"in.gpkg/zones")},
                                {L"out_feature_class", path(L"out.gpkg/rest")}},
                               L"out_feature_class"),
              (Names{"OBJECTID", "SHAPE", "name", "area", "Shape_Area", "Shape_Length"}));
    // Into out.gdb "shape_length" is kept and no measure fields are described, unlike the out.gpkg
    // output above.
    EXPECT_EQ(described_fields(L"UpdatePolygonFeatures",
                               {{L"in_features", path(L"in.gpkg/parcels")},
                                {L"update_features", path(L"in.gpkg/zones")},
                                {L"out_feature_class", path(L"out.gdb/updated")}},
                               L"out_feature_class"),
              (Names{"OBJECTID", "SHAPE", "name", "shape_length", "area"}));
    // Chosen fields named as the workspace's own get "IN_" or "OV_".
    EXPECT_EQ(described_fields(L"Identity",
                               {{L"in_features", path(L"in.gpkg/parcels")},
                                {L"source_fields", L"name;shape_length"},
                                {L"source_id_field", L"S_ID"},
                                {L"identity_features", path(L"in.gpkg/zones")},
                                {L"identity_fields", L"zone;Shape"},
                                {L"identity_id_field", L"O_ID"},
                                {L"out_feature_class", path(L"out.gpkg/identity")}},
                               L"out_feature_class"),
              (Names{"OBJECTID", "SHAPE", "name", "IN_shape_length", "S_ID", "zone", "OV_Shape", "O_ID", "Shape_Area",
                     "Shape_Length"}));
}

// A shapefile keeps a field name in 10 bytes of UTF-8: names beyond ASCII
// that fit stay as they are, longer ones are cut between characters, and
// the run names every renamed field with its new name in one warning.
TEST_F(OutputSchema, ShapefileOutputsKeepNamesThatFitAndNameEveryRenamedField)
{
    // The Greek name is five letters of two bytes, exactly 10, and must stay whole. The name with
    // a sharp s takes 7 bytes and the Japanese one 6. The last name has 18 letters, one of them of
    // two bytes, and has to be cut.
    const std::vector<FieldSpec> fields{{"population_total", OFTInteger},
                                        {"population_density", OFTReal},
                                        {"\u038C\u03BD\u03BF\u03BC\u03B1", OFTString},
                                        {"Stra\u00DFe", OFTString},
                                        {"\u540D\u524D", OFTString},
                                        {"Bev\u00F6lkerungsdichte", OFTReal}};
    write_layer(dir_.path(), {"in.gpkg/people",
                              wkbPolygon,
                              fields,
                              {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "12", "3.5", "Ada", "Hauptstr", "x", "7.5"}}});
    // Both population names would be cut to "population", so the second gives up a letter for a
    // digit: "populatio1". The last name keeps nine letters, which make 10 bytes because its
    // umlaut takes two.
    const Names expected{"population", "populatio1", "\u038C\u03BD\u03BF\u03BC\u03B1", "Stra\u00DFe", "\u540D\u524D",
                         "Bev\u00F6lkeru"};
    // "more" holds the parameters a tool needs besides its input and output.
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> more;
    };
    // The zones layer is empty, so Erase keeps the one feature as the other two tools do, and the
    // checks below fit all three.
    const Case cases[] = {
        {L"Multipart2Singlepart", {}},
        {L"Polygons2Polylines", {}},
        {L"EraseFeatures", {{L"erase_features", path(L"in.gpkg/zones")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool, c.tool + wcslen(c.tool)));
        std::vector<ParameterText> values{{L"in_features", path(L"in.gpkg/people")},
                                          {L"out_feature_class", path(L"people.shp")}};
        values.insert(values.end(), c.more.begin(), c.more.end());
        const RunResult run = run_tool(c.tool, values, true);
        // Stops here on failure, as the lines below read the file the run should have written.
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), "people.shp");
        // Looks up one name at a time instead of comparing lists, so fields that a tool adds
        // itself do not matter.
        for (const auto& name : expected)
            EXPECT_NE(std::find(out.fields.begin(), out.fields.end(), name), out.fields.end())
                << name << " in " << testing::PrintToString(out.fields);
        // The lines below index the first feature, so the count has to hold first.
        ASSERT_EQ(out.features.size(), 1u);
        // Shows that the density's value followed its renamed field: the total's value would be
        // 12. Comparing numbers makes the way the file writes decimals irrelevant.
        EXPECT_EQ(std::stod(out.features[0].values.at("populatio1")), 3.5);
        EXPECT_EQ(out.features[0].values.at("\u540D\u524D"), "x");
        // One warning names the three renamed fields and no other.
        std::vector<std::wstring> renaming;
        // A find that returns 0 means that the warning begins with this text.
        for (const auto& warning : run.warnings)
            if (warning.find(L"The following source field names are changed:") == 0)
                renaming.push_back(warning);
        ASSERT_EQ(renaming.size(), 1u) << run;
        // Old and new names are searched with their quotes. Without them "population" would be
        // found inside "population_total" even if the new name were missing.
        for (const wchar_t* name : {L"'population_total'", L"'population'", L"'population_density'", L"'populatio1'",
                                    L"'Bev\u00F6lkerungsdichte'", L"'Bev\u00F6lkeru'"})
            EXPECT_NE(renaming[0].find(name), std::wstring::npos) << run;
        // Searched without quotes, so that a mention in whatever form fails the test.
        for (const wchar_t* kept : {L"\u038C\u03BD\u03BF\u03BC\u03B1", L"Stra\u00DFe", L"\u540D\u524D"})
            EXPECT_EQ(renaming[0].find(kept), std::wstring::npos) << run;
    }
}

// An input field named as the output's own shape field is left out of the
// output, and the run says so, naming it.
TEST_F(OutputSchema, AnInputFieldLeftOutForItsNameIsNamedInAWarning)
{
    // The text field "Shape" holds a value, so leaving it out loses data, which is what the
    // warning is for.
    write_layer(dir_.path(),
                {"in.gpkg/lots",
                 wkbPolygon,
                 {{"zone", OFTString}, {"Shape", OFTString}},
                 {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "a", "round"}}});
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> more;
    };
    const Case cases[] = {
        {L"Multipart2Singlepart", {}},
        {L"EraseFeatures", {{L"erase_features", path(L"in.gpkg/zones")}}},
    };
    // Both tools write the same lots.shp, one after the other.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool, c.tool + wcslen(c.tool)));
        std::vector<ParameterText> values{{L"in_features", path(L"in.gpkg/lots")},
                                          {L"out_feature_class", path(L"lots.shp")}};
        values.insert(values.end(), c.more.begin(), c.more.end());
        const RunResult run = run_tool(c.tool, values, true);
        ASSERT_TRUE(run.succeeded) << run;
        // The text carries both the count and the name: one field, "Shape". The "zone" field must
        // not be counted.
        EXPECT_TRUE(run.has_warning(
            L"1 field(s) of the input were left out, as the output keeps their names for its own: Shape"))
            << run;
        // Losing a field must not cost the feature itself.
        EXPECT_EQ(read_layer(dir_.path(), "lots.shp").features.size(), 1u);
    }
}

// A shapefile's text field holds 254 bytes at most: a longer text is cut to
// fit, and the run counts the texts it cut.
TEST_F(OutputSchema, TextsCutToFitAShapefilesFieldsAreCounted)
{
    // The three texts are far too long, short enough, and one byte too long: 255 against the 254
    // that fit.
    write_layer(dir_.path(),
                {"in.gpkg/notes",
                 wkbPolygon,
                 {{"note", OFTString}},
                 {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", std::string(1000000, 'x')},
                  {"POLYGON ((2 0,2 1,3 1,3 0,2 0))", "short"},
                  {"POLYGON ((4 0,4 1,5 1,5 0,4 0))", std::string(255, 'y')}}});
    for (const wchar_t* tool : {L"Multipart2Singlepart", L"Polygons2Polylines"}) {
        SCOPED_TRACE(std::string(tool, tool + wcslen(tool)));
        const RunResult run = run_tool(
            tool, {{L"in_features", path(L"in.gpkg/notes")}, {L"out_feature_class", path(L"notes.shp")}}, true);
        ASSERT_TRUE(run.succeeded) << run;
        // Two is the million-letter text and the one of 255 letters; "short" is not counted.
        EXPECT_TRUE(
            run.has_warning(L"2 text value(s) were longer than their fields of the output hold, and were cut to fit."))
            << run;
        // A cut text still leaves its feature in the output.
        EXPECT_EQ(read_layer(dir_.path(), "notes.shp").features.size(), 3u);
    }
}

// Hulls carry the group field and none of the input's other fields. A group field whose name the
// output has for itself is renamed: "FID" becomes "ID" in a shapefile, and "shape_length" becomes
// "SRC_shape_length" beside the Shape_Length of out.gpkg.
TEST_F(OutputSchema, GroupingOutputsCopyTheGroupField)
{
    struct Case {
        const wchar_t* input;
        const wchar_t* group;
        const wchar_t* output;
        Names expected;
    };
    // The wells layer has no features, which is enough here, as these cases validate and do not
    // run.
    const Case cases[] = {
        {L"wells.shp", L"basin", L"out.gdb/hulls", {"OBJECTID", "SHAPE", "basin"}},
        {L"wells.shp", L"FID", L"hulls.shp", {"FID", "SHAPE", "ID"}},
        {L"in.gpkg/parcels",
         L"shape_length",
         L"out.gpkg/hulls",
         {"OBJECTID", "SHAPE", "SRC_shape_length", "Shape_Area", "Shape_Length"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            described_fields(
                L"ConvexHull",
                {{L"in_features", path(c.input)}, {L"out_feature_class", path(c.output)}, {L"group_by_field", c.group}},
                L"out_feature_class"),
            c.expected)
            << std::string(c.output, c.output + wcslen(c.output));
}

}  // namespace
}  // namespace gp::test
