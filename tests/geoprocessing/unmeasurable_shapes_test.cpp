// Inputs with a shape that has a coordinate that is not a finite number
// (NaN or infinity): the conversion, hull and overlay tools refuse the run
// with that reason and leave no output, and an input they write into stays
// as it was.
// Nothing is written without a shape and without a word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <filesystem>
#include <sstream>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// An EPSG code, used for the spoiled and the whole layers alike, so that the two inputs of an
// overlay share one projected system.
constexpr int utm33 = 32633;

// Sets the X of the second vertex of the shape's first part (the first
// vertex of a point) to `value`.
void spoil(OGRGeometry& shape, double value)
{
    // Flattening drops the Z and M variants of a type, so that those shapes reach the same cases.
    switch (wkbFlatten(shape.getGeometryType())) {
    case wkbPoint: shape.toPoint()->setX(value); break;
    // The old Y is passed back in, because setPoint replaces the vertex as a whole.
    case wkbLineString: shape.toLineString()->setPoint(1, value, shape.toLineString()->getY(1)); break;
    case wkbPolygon: {
        // Vertex 1 is neither the first nor the closing vertex of the ring, so the ring stays
        // closed and the coordinate is its sole defect.
        OGRLinearRing* ring = shape.toPolygon()->getExteriorRing();
        ring->setPoint(1, value, ring->getY(1));
        break;
    }
    // Multipart shapes go down to their first member: a multipolygon recurses once and then spoils
    // the outer ring of its first polygon. The collection must have at least one member.
    default: spoil(*shape.toGeometryCollection()->getGeometryRef(0), value); break;
    }
}

std::int32_t big_endian_32(const unsigned char* bytes)
{
    // Each byte is widened to unsigned before it is shifted, since a shift by 24 could overflow a
    // signed int. The bytes 0, 0, 0, 50 give 50 on a host of any byte order.
    return static_cast<std::int32_t>((std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                     (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]});
}

// GDAL writes no coordinate that is not finite into a shapefile, other
// programs do: the X of a point, or of the second vertex of a record of
// lines or polygons, is set in the file itself.
void spoil_shapefile(const std::filesystem::path& shp, std::size_t record, double value)
{
    // The path is copied first because replace_extension changes the object it is called on, and
    // `shp` is still needed to open the main file.
    std::ifstream index(std::filesystem::path(shp).replace_extension(".shx"), std::ios::binary);
    unsigned char entry[4];
    // The index has a 100-byte header and then 8 bytes for each record, the offset first. `record`
    // counts from 0, so record 1 is found at byte 108.
    index.seekg(static_cast<std::streamoff>(100 + 8 * record));
    ASSERT_TRUE(index.read(reinterpret_cast<char*>(entry), 4));
    // Offsets are stored in 16-bit words, hence the doubling: an entry of 50 means byte 100, where
    // the first record starts.
    const std::streamoff start = 2 * static_cast<std::streamoff>(big_endian_32(entry));
    // Opening for both input and output keeps the file's content; output alone would truncate it.
    std::fstream file(shp, std::ios::binary | std::ios::in | std::ios::out);
    std::int32_t type = 0;
    file.seekg(start + 8);
    // The shape type is little-endian in the file, unlike the index entry, and is read straight
    // into the integer. This counts on a little-endian host, as does writing the double below.
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(&type), 4));
    if (type == 1) {
        // A point has no box or counts: its X follows the 8-byte record header and the 4-byte
        // type. The seek is also needed because a file stream must be repositioned between reading
        // and writing.
        file.seekp(start + 8 + 4);
        ASSERT_TRUE(file.write(reinterpret_cast<const char*>(&value), sizeof value));
        return;
    }
    // Record header, shape type and box; then the part and point counts.
    std::int32_t parts = 0;
    file.seekg(start + 8 + 4 + 32);
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(&parts), 4));
    // Skips both counts, the start index of each part and the first point of 16 bytes. With one
    // part the X of the second vertex lies 8 + 4 + 32 + 8 + 4 + 16 = 72 bytes into the record. The
    // stored box keeps its old, finite values.
    file.seekp(start + 8 + 4 + 32 + 8 + 4 * parts + 16);
    ASSERT_TRUE(file.write(reinterpret_cast<const char*>(&value), sizeof value));
}

// A layer whose feature `spoiled` gets `value` in its shape, which WKT
// cannot say.
void write_spoiled_layer(const std::filesystem::path& folder, LayerSpec spec, std::size_t spoiled, double value)
{
    // A shapefile is written with whole shapes and patched at the end; other formats get the
    // spoiled shape through GDAL.
    const bool shapefile = std::filesystem::path(spec.path).extension() == ".shp";
    const auto [container, name] = split_layer_path(folder, spec.path);
    GdalDatasetPtr dataset = open_or_create(container);
    ASSERT_TRUE(dataset) << container;
    OGRSpatialReference reference;
    reference.importFromEPSG(utm33);
    // Keeps X as the first coordinate whatever axis order the EPSG definition gives.
    reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer* layer = dataset->CreateLayer(name.c_str(), &reference, spec.type, nullptr);
    ASSERT_TRUE(layer) << spec.path;
    // Every layer made here has this one text field. The fields of `spec` are not read, and of
    // each row just the first text, the WKT.
    OGRFieldDefn field("name", OFTString);
    ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE);
    for (std::size_t i = 0; i < spec.rows.size(); ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        ASSERT_EQ(OGRGeometryFactory::createFromWkt(spec.rows[i].at(0).c_str(), nullptr, &shape), OGRERR_NONE);
        // `spoiled` is a position counted from 0. One past the last row would leave a layer of
        // another format whole, without an error.
        if (i == spoiled && !shapefile)
            spoil(*shape, value);
        // The feature takes ownership of the shape that createFromWkt allocated, so nothing is
        // freed here.
        feature.SetGeometryDirectly(shape);
        // The names differ from row to row, so the hull grouped by "name" has one group for each
        // feature.
        feature.SetField(0, ("row " + std::to_string(i)).c_str());
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    // Closing the dataset writes out what GDAL still holds. The patch must come after it, since it
    // needs complete .shp and .shx files and a later flush could overwrite it.
    dataset.reset();
    if (shapefile)
        spoil_shapefile(container, spoiled, value);
}

// The fields and rows of a layer as one text.
std::string contents_of(const std::filesystem::path& folder, const std::string& layer)
{
    // Two such texts are equal only if field names, row order, shapes and values all agree, so a
    // field that a refused run had added would show as a change even with the rows untouched.
    const LayerContents contents = read_layer(folder, layer);
    std::ostringstream text;
    for (const auto& field : contents.fields)
        text << field << ';';
    for (const auto& feature : contents.features) {
        text << '\n' << feature.wkt;
        for (const auto& [field, value] : feature.values)
            text << ';' << value;
    }
    return text.str();
}

class UnmeasurableShapes : public ToolFixture {
protected:
    void SetUp() override
    {
        // The shapes repeat at steps of 20 in X, and in most layers the middle one is spoiled, so
        // whole features lie on both sides of it.
        const std::vector<std::vector<std::string>> lines = {
            {"LINESTRING (0 0,10 0,10 10)"}, {"LINESTRING (20 0,30 0,30 10)"}, {"LINESTRING (40 0,50 0,50 10)"}};
        const std::vector<std::vector<std::string>> multilines = {
            {"MULTILINESTRING ((0 0,10 0),(0 5,10 5))"},
            {"MULTILINESTRING ((20 0,30 0),(20 5,30 5))"},
            {"MULTILINESTRING ((40 0,50 0),(40 5,50 5))"}};
        const std::vector<std::vector<std::string>> polygons = {{"POLYGON ((0 0,0 10,10 10,10 0,0 0))"},
                                                                {"POLYGON ((20 0,20 10,30 10,30 0,20 0))"},
                                                                {"POLYGON ((40 0,40 10,50 10,50 0,40 0))"}};
        const std::vector<std::vector<std::string>> multipolygons = {
            {"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((0 20,0 30,10 30,10 20,0 20)))"},
            {"MULTIPOLYGON (((20 0,20 10,30 10,30 0,20 0)),((20 20,20 30,30 30,30 20,20 20)))"},
            {"MULTIPOLYGON (((40 0,40 10,50 10,50 0,40 0)),((40 20,40 30,50 30,50 20,40 20)))"}};
        const std::vector<std::vector<std::string>> points = {
            {"POINT (0 0)"}, {"POINT (10 0)"}, {"POINT (10 10)"}, {"POINT (0 10)"}};
        // With 50 lines and record 7 spoiled, seven whole features come before the bad one. A tool
        // that writes as it reads would already have made output when it meets it.
        std::vector<std::vector<std::string>> many_lines;
        for (int i = 0; i < 50; ++i)
            many_lines.push_back({"LINESTRING (" + std::to_string(i * 20) + " 0," + std::to_string(i * 20 + 10) +
                                  " 0," + std::to_string(i * 20 + 10) + " 10)"});
        // NaN and both infinities are spread over the layers, so a check for just one kind of
        // value would not pass. Position 1 is the second row, which the messages call feature 2.
        write_spoiled_layer(dir_.path(), {"in.gpkg/lines", wkbLineString, {}, lines}, 1, NAN);
        write_spoiled_layer(dir_.path(), {"in.gpkg/multilines", wkbMultiLineString, {}, multilines}, 1, INFINITY);
        write_spoiled_layer(dir_.path(), {"in.gpkg/polygons", wkbPolygon, {}, polygons}, 1, -INFINITY);
        write_spoiled_layer(dir_.path(), {"in.gpkg/multipolygons", wkbMultiPolygon, {}, multipolygons}, 1, NAN);
        // A point with a NaN is an empty point; an infinite one is not.
        write_spoiled_layer(dir_.path(), {"in.gpkg/points", wkbPoint, {}, points}, 2, INFINITY);
        // Same four points as above with NaN instead of infinity at the third. The two layers are
        // kept apart because one makes a run fail and the other is skipped and counted.
        write_spoiled_layer(dir_.path(), {"in.gpkg/empty_point", wkbPoint, {}, points}, 2, NAN);
        write_spoiled_layer(dir_.path(), {"lines.shp", wkbLineString, {}, many_lines}, 7, NAN);
        write_spoiled_layer(dir_.path(), {"polygons.shp", wkbPolygon, {}, polygons}, 1, INFINITY);
        write_spoiled_layer(dir_.path(), {"points.shp", wkbPoint, {}, points}, 2, NAN);
        // Whole shapes for the tools' second inputs.
        write_layer(dir_.path(), {"in.gpkg/targets", wkbPolygon, {{"name", OFTString}}, {}, utm33});
        write_layer(dir_.path(), {"in.gpkg/point_targets", wkbPoint, {{"name", OFTString}}, {}, utm33});
        write_layer(dir_.path(), {"in.gpkg/line_targets", wkbLineString, {{"name", OFTString}}, {}, utm33});
        // Crosses every line of the spoiled layers.
        write_layer(dir_.path(),
                    {"in.gpkg/road", wkbLineString, {{"name", OFTString}}, {{"LINESTRING (-5 5,60 5)", "road"}}, utm33});
        // The strip spans X 5 to 45 and Y -5 to 5, so it overlaps all three polygon rows (5 to 10,
        // 20 to 30 and 40 to 45). The overlays therefore have work to do on whole shapes too.
        write_layer(dir_.path(), {"in.gpkg/areas",
                                  wkbPolygon,
                                  {{"name", OFTString}},
                                  {{"POLYGON ((5 -5,5 5,45 5,45 -5,5 -5))", "strip"}},
                                  utm33});
        // The container exists before the runs, so a layer left in it can be told apart from a
        // file that was never made.
        create_container(dir_.path(), "out.gpkg");
    }

    // Widens character by character, which is correct for ASCII names such as those used here.
    std::wstring at(const std::string& relative) const
    {
        return path(std::wstring(relative.begin(), relative.end()));
    }
};

TEST_F(UnmeasurableShapes, ConversionHullAndOverlayToolsRefuseTheRunWithTheReasonAndLeaveNoOutput)
{
    // The last two members have defaults, so that a row states them just when it writes into an
    // existing layer or makes a shapefile.
    struct Case {
        const wchar_t* tool;
        const char* input;
        std::vector<ParameterText> more;
        // Empty: a new output; else the layer written into.
        const char* changed = "";
        const char* output = "out.gpkg/result";
    };
    // The runs share one folder and take place in this order. Several rows use the same inputs, so
    // a run that changed one would also disturb the cases after it.
    const Case cases[] = {
        {L"Multipart2Singlepart", "in.gpkg/multipolygons", {}},
        {L"Multipart2Singlepart", "in.gpkg/multilines", {}},
        {L"Multipart2Singlepart", "in.gpkg/polygons", {}},
        {L"Multipart2Singlepart", "lines.shp", {}},
        {L"Multipart2Singlepart", "polygons.shp", {}},
        {L"Multipart2Singlepart", "in.gpkg/multipolygons", {}, "", "result.shp"},
        {L"Multipart2Singlepart", "lines.shp", {}, "", "result.shp"},
        {L"Features2EquidistantPoints_FixedNumber", "in.gpkg/lines", {{L"points_number", L"20"}}},
        {L"Features2EquidistantPoints_FixedNumber", "lines.shp", {{L"points_number", L"5"}}},
        {L"Features2EquidistantPoints_FixedInterval", "in.gpkg/lines", {{L"interval", L"1"}}},
        {L"Features2Centroids", "in.gpkg/polygons", {}},
        {L"Features2Centroids", "in.gpkg/lines", {{L"source_point", L"TO_POINT"}}},
        {L"Features2Centroids", "in.gpkg/multipolygons", {{L"source_point", L"LABEL_POINT"}}},
        {L"Features2Points", "in.gpkg/lines", {}},
        {L"Features2Points", "polygons.shp", {}},
        {L"Polygons2Polylines", "in.gpkg/polygons", {}},
        {L"Polylines2Polygon", "in.gpkg/lines", {}},
        {L"Points2Polyline", "in.gpkg/points", {}},
        {L"Points2Polygon", "in.gpkg/points", {}},
        {L"SmoothPolylines", "in.gpkg/lines", {}},
        {L"SplitPolylines", "in.gpkg/lines", {{L"split_method", L"Split polylines into equal segments"}, {L"seg_count", L"3"}}},
        {L"TransferConvertFeatures", "in.gpkg/polygons", {{L"destination_feature_class", at("in.gpkg/targets")}},
         "in.gpkg/targets"},
        {L"TransferConvertFeatures", "in.gpkg/multipolygons",
         {{L"destination_feature_class", at("in.gpkg/point_targets")}}, "in.gpkg/point_targets"},
        {L"TransferConvertFeatures", "polygons.shp", {{L"destination_feature_class", at("in.gpkg/line_targets")}},
         "in.gpkg/line_targets"},
        {L"TransferConvertFeatures", "lines.shp", {{L"destination_feature_class", at("in.gpkg/point_targets")}},
         "in.gpkg/point_targets"},
        {L"Polylines2Polygon", "in.gpkg/multilines", {}},
        {L"MultiLayerConvexHull", "in.gpkg/multipolygons", {}},
        {L"MultiLayerConvexHull", "in.gpkg/points", {}},
        // The spoiled shape in the lines split, or in the lines that split them.
        {L"SplitPolylines", "in.gpkg/multilines", {{L"split_method", L"Split polylines at intersections"}}},
        {L"SplitPolylines", "lines.shp", {{L"split_method", L"Split polylines at intersections"}}},
        {L"SplitPolylines", "in.gpkg/road",
         {{L"split_method", L"Split polylines by another layer"}, {L"split_layer", at("in.gpkg/lines")}}},
        {L"SplitPolylines", "in.gpkg/road",
         {{L"split_method", L"Split polylines by another layer"}, {L"split_layer", at("in.gpkg/multilines")}}},
        {L"SplitPolylines", "in.gpkg/multilines",
         {{L"split_method", L"Split polylines by another layer"}, {L"split_layer", at("in.gpkg/road")}}},
        {L"CalculateArea", "in.gpkg/polygons", {{L"out_field", L"AREA"}}, "in.gpkg/polygons"},
        {L"CalculateLength", "lines.shp", {{L"out_field", L"LENGTH"}}, "lines.shp"},
        {L"ConvexHull", "in.gpkg/polygons", {}},
        {L"ConvexHull", "in.gpkg/points", {}},
        {L"ConvexHull", "in.gpkg/multipolygons", {{L"group_by_field", L"name"}}},
        {L"ConvexHull", "lines.shp", {{L"detailed_hull", L"DETAILED_HULL"}}},
        {L"ConvexHull", "polygons.shp", {}},
        // The overlay tools, with the spoiled shape in either input.
        {L"EraseFeatures", "in.gpkg/polygons", {{L"erase_features", at("in.gpkg/areas")}}},
        {L"EraseFeatures", "lines.shp", {{L"erase_features", at("in.gpkg/areas")}}},
        {L"EraseFeatures", "in.gpkg/areas", {{L"erase_features", at("in.gpkg/multipolygons")}}},
        {L"EraseFeatures", "in.gpkg/areas", {{L"erase_features", at("polygons.shp")}}},
        {L"Identity", "in.gpkg/multilines", {{L"identity_features", at("in.gpkg/areas")}}},
        {L"Identity", "in.gpkg/points", {{L"identity_features", at("in.gpkg/areas")}}},
        {L"Identity", "in.gpkg/areas", {{L"identity_features", at("in.gpkg/polygons")}}},
        {L"Identity", "in.gpkg/areas", {{L"identity_features", at("polygons.shp")}}},
        {L"UpdatePolygonFeatures", "in.gpkg/multipolygons", {{L"update_features", at("in.gpkg/areas")}}},
        {L"UpdatePolygonFeatures", "polygons.shp", {{L"update_features", at("in.gpkg/areas")}}},
        {L"UpdatePolygonFeatures", "in.gpkg/areas", {{L"update_features", at("in.gpkg/polygons")}}},
        {L"UpdatePolygonFeatures", "in.gpkg/areas", {{L"update_features", at("polygons.shp")}}},
    };
    for (const auto& c : cases) {
        const std::string trace = std::string(c.tool, c.tool + wcslen(c.tool)) + " " + c.input;
        SCOPED_TRACE(trace);
        std::vector<ParameterText> values{{L"in_features", at(c.input)}};
        // Tools that write into a layer get no output parameter: the transfers name their
        // destination in `more`, and the two calculations write into the input itself.
        const bool in_place = *c.changed != '\0';
        if (!in_place)
            values.push_back({L"out_feature_class", at(c.output)});
        values.insert(values.end(), c.more.begin(), c.more.end());
        // Taken before the run, as there is no other record of what the layer held. For a new
        // output it stays empty and is not used.
        const std::string before = in_place ? contents_of(dir_.path(), c.changed) : "";
        const RunResult run = run_tool(c.tool, values);
        EXPECT_FALSE(run.succeeded) << run;
        // The reason is checked as well as the failure, since a mistyped parameter would also make
        // a run fail.
        EXPECT_TRUE(run.has_error(L"not a finite number")) << run;
        if (in_place)
            EXPECT_EQ(contents_of(dir_.path(), c.changed), before) << "the input was changed";
        else
            EXPECT_FALSE(layer_exists(dir_.path(), c.output)) << "the output is left behind";
    }
}

// The refusal names the spoiled feature of whichever input holds it, and an
// output the run was to replace keeps what it held.
TEST_F(UnmeasurableShapes, HullAndOverlayRefusalsNameTheFeatureAndKeepAnExistingOutput)
{
    write_layer(dir_.path(), {"out.gpkg/kept",
                              wkbPolygon,
                              {{"name", OFTString}},
                              {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "kept"}},
                              utm33});
    // Read once for all cases: each refused run must leave the layer as it was, so the next one
    // starts from the same content.
    const std::string before = contents_of(dir_.path(), "out.gpkg/kept");
    struct Case {
        const wchar_t* tool;
        const char* input;
        std::vector<ParameterText> more;
        const wchar_t* feature;
    };
    // Numbers in the messages count from 1: the point at position 2 is feature 3, the others at
    // position 1 are feature 2. "areas" has a single row, so where it is the first input, "Feature
    // 2 " can only mean the second input. The blank at the end joins the number to the text that
    // follows it.
    const Case cases[] = {
        {L"ConvexHull", "in.gpkg/points", {}, L"Feature 3 "},
        {L"EraseFeatures", "in.gpkg/areas", {{L"erase_features", at("in.gpkg/polygons")}}, L"Feature 2 "},
        {L"Identity", "in.gpkg/lines", {{L"identity_features", at("in.gpkg/areas")}}, L"Feature 2 "},
        {L"UpdatePolygonFeatures", "in.gpkg/areas", {{L"update_features", at("in.gpkg/multipolygons")}},
         L"Feature 2 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool, c.tool + wcslen(c.tool)) + " " + c.input);
        std::vector<ParameterText> values{{L"in_features", at(c.input)}, {L"out_feature_class", at("out.gpkg/kept")}};
        values.insert(values.end(), c.more.begin(), c.more.end());
        // Overwriting is allowed, so the existing layer is not itself a ground for refusal and the
        // run gets as far as the spoiled shape.
        const RunResult run = run_tool(c.tool, values, true);
        EXPECT_FALSE(run.succeeded) << run;
        EXPECT_TRUE(run.has_error(std::wstring(c.feature) + L"cannot be converted")) << run;
        EXPECT_EQ(contents_of(dir_.path(), "out.gpkg/kept"), before) << "the existing output was changed";
    }
}

// A point with a NaN is read as a point without a shape: the line or area
// is built from the others, and the run counts the one left out.
TEST_F(UnmeasurableShapes, PointsWithoutAShapeAreLeftOutOfTheLineOrAreaAndCounted)
{
    // Each tool has an output of its own, so the count of features below cannot include what the
    // other one made.
    const std::pair<const wchar_t*, std::string> cases[] = {{L"Points2Polyline", "out.gpkg/line"},
                                                            {L"Points2Polygon", "out.gpkg/area"}};
    for (const auto& [tool, output] : cases) {
        SCOPED_TRACE(output);
        // Of the four points the third has no shape. The remaining three, (0 0), (10 0) and (0
        // 10), are still enough for an area as well as a line.
        const RunResult run = run_tool(tool, {{L"in_features", at("in.gpkg/empty_point")},
                                              {L"out_feature_class", at(output)}});
        ASSERT_TRUE(run.succeeded) << run;
        EXPECT_TRUE(run.has_warning(L"1 feature(s) without a shape were skipped")) << run;
        // All the remaining points go into one feature; the point left out must not split the line
        // or the area.
        EXPECT_EQ(read_layer(dir_.path(), output).features.size(), 1u);
    }
}

// The add-coordinates tools keep their own form: such a feature counts as
// invalid, gets 0, and the warning counts it; the others get theirs. (A
// shapefile's point with a NaN is refused instead: writing its row would
// turn the point into no shape.)
TEST_F(UnmeasurableShapes, AddCoordinatesCountsTheFeatureAsInvalidAndWritesZero)
{
    struct Case {
        const wchar_t* tool;
        const char* input;
        std::vector<ParameterText> fields;
        const char* field;
        std::vector<std::string> expected;
    };
    // The third point had X 10 before it was spoiled, so its 0 comes from the invalid form, while
    // the 0 of the fourth is its real X. For the lines, 10 and 50 are the X of the points halfway
    // along the whole ones, and the middle 0 is the spoiled one. An empty text marks a value that
    // is not compared.
    const Case cases[] = {
        {L"AddXYZ", "in.gpkg/empty_point", {{L"x_field", L"X"}}, "X", {"0", "10", "0", "0"}},
        {L"AddXYZ", "in.gpkg/lines", {{L"x_field", L"X"}}, "X", {"10", "0", "50"}},
        {L"Add_Lat_long", "in.gpkg/lines", {{L"longitude_field", L"LON"}}, "LON", {"", "0\u00B0 0' 0.00\" E", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool, c.tool + wcslen(c.tool)) + " " + c.input);
        std::vector<ParameterText> values{{L"in_features", at(c.input)}};
        values.insert(values.end(), c.fields.begin(), c.fields.end());
        const RunResult run = run_tool(c.tool, values);
        ASSERT_TRUE(run.succeeded) << run;
        EXPECT_TRUE(run.has_warning(L"Source feature class contains 1 invalid feature(s).")) << run;
        // These tools write into their input, so the same layer is read back. The last case runs
        // on lines that already have the X field of the case before, and looks at its own field.
        const LayerContents out = read_layer(dir_.path(), c.input);
        ASSERT_EQ(out.features.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            if (c.expected[i].empty())
                continue;
            // A missing field makes at() throw, which fails the test instead of comparing an empty
            // text.
            const std::string& value = out.features[i].values.at(c.field);
            // The wide string makes this a comparison of text and not of pointers. Coordinates are
            // compared as numbers, so "10" and "10.0" agree, while longitudes are texts and must
            // match exactly.
            if (c.tool == std::wstring(L"AddXYZ"))
                EXPECT_DOUBLE_EQ(std::stod(value), std::stod(c.expected[i])) << i;
            else
                EXPECT_EQ(value, c.expected[i]) << i;
        }
    }
}

}  // namespace
}  // namespace gp::test
