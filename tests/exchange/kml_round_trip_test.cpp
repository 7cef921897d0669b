/*
 * Exports small point, line and polygon layers to KML or KMZ and checks the result from several
 * sides: GDAL's readers, the XML tree of the document, and the program's own KML import. One table
 * of named WKT shapes feeds both the test data and the expected geometry, so what is read back is
 * matched to its source by name. A typical test builds the layers in a temporary folder, wraps
 * them in a group layer, runs the writer with its options and a headless tracker, and then
 * inspects the file. Failed and cancelled exports are checked too, by what they leave on disk.
 */
#include <gtest/gtest.h>

#include <ogrsf_frmts.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/export2kml_writer.h"
#include "exchange/kml_import.h"
#include "platform/carto/feature_layer.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "platform/xml/document.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/comma_locale.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::test::NamedShape;

// Coordinates with at most six decimals survive the six-decimal KML text exactly.
const std::map<std::wstring, std::vector<NamedShape>> shapes = {
    {L"pts", {{L"P1", "POINT (10.5 50.25)"}, {L"P2", "POINT (-73.985 40.748)"}}},
    {L"lns",
     {{L"L1", "LINESTRING (10 50, 10.5 50.5, 11 50.25)"}, {L"L2", "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3.5))"}}},
    {L"pgs",
     {{L"G1", "POLYGON ((10 50, 11 50, 11 51, 10 51, 10 50), (10.2 50.2, 10.2 50.4, 10.4 50.4, 10.4 50.2, 10.2 50.2))"},
      {L"G2",
       "MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0), (0.5 0.5, 0.5 1, 1 1, 1 0.5, 0.5 0.5)), "
       "((5 5, 6 5, 6 6, 5 6, 5 5)))"}}},
};

// Names are unique across the three classes, so the name alone finds the shape. The pointer leads
// into the constant table and stays valid for the whole run; an unknown name gives null.
const std::string* expected_wkt(const std::wstring& name)
{
    for (const auto& [class_name, list] : shapes)
        for (const auto& shape : list)
            if (shape.name == name)
                return &shape.wkt;
    return nullptr;
}

// Matching goes by name, not position, so a reader may return the features in any order. The
// ASSERT lines leave only this function: the calling test goes on with its next check.
void expect_shapes(const std::vector<velkor::test::ReadBack>& found, std::size_t expected_count, double tolerance)
{
    EXPECT_EQ(found.size(), expected_count);
    for (const auto& item : found) {
        const std::string* wkt = expected_wkt(item.name);
        // Fatal, because the vertex check below dereferences the pointer.
        ASSERT_TRUE(wkt) << "unexpected name " << std::string(item.name.begin(), item.name.end());
        ASSERT_TRUE(item.geometry);
        std::string difference;
        EXPECT_TRUE(velkor::test::same_vertices(*item.geometry, *wkt, tolerance, &difference)) << difference;
    }
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a comparison with "old" fails if the file is gone.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The parameter is the file extension, and the extension of the output path is all that tells the
// writer which format to make.
class KMLRoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    // The shapes are written in degrees but stored in Web Mercator (3857), so an export has to
    // project them back to degrees to match the table.
    KMLRoundTrip()
        : workspace_(velkor::test::make_layers_data(dir_.path(), 3857, shapes)),
          layer_(velkor::test::make_group_layer(workspace_, {L"pts", L"lns", L"pgs"}))
    {
        // The labels become the placemark names, and without them expect_shapes could not find the
        // expected geometry.
        options_.showLabels = true;
        options_.labelField = L"NAME";
    }

    std::filesystem::path output() const { return dir_ / (std::string("out.") + GetParam()); }

    // Declared first because the workspace is built inside this folder. Members are destroyed in
    // reverse order, so the layer and the workspace are released before the folder goes.
    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
    ILayerPtr layer_;
    KMLOpts options_;
    velkor::HeadlessProgressTracker tracker_;
};

TEST_P(KMLRoundTrip, GdalReadsTheExportAndOurImportReadsItBack)
{
    Export2KMLWriter writer(nullptr, nullptr);
    writer.write(com::path_text(output()), tracker_, layer_, &options_);

    // GDAL's readers: the plain KML driver for .kml, LIBKML for both.
    if (std::string(GetParam()) == "kml")
        expect_shapes(velkor::test::read_with_gdal(output(), "KML"), 6, 1e-7);
    // Six features are three classes of two shapes. The tolerance is finer than the last written
    // decimal: 40.748 read back as 40.748001 is off by 1e-6 and fails.
    expect_shapes(velkor::test::read_with_gdal(output(), "LIBKML"), 6, 1e-7);

    // The import sorts what it reads by geometry kind into three outputs. The names carry no
    // extension here; the shapefiles read below have the same names with .shp added.
    KMLImportSettings settings;
    settings.input_path = com::path_text(output());
    settings.points_name = com::path_text(dir_ / "back_points");
    settings.lines_name = com::path_text(dir_ / "back_lines");
    settings.polygons_name = com::path_text(dir_ / "back_polygons");
    settings.keep_name = true;
    settings.keep_description = true;
    {
        // The inner block destroys the import before GDAL opens the shapefiles, so whatever its
        // destructor releases is released by then.
        KMLImport import;
        import.run(settings, nullptr, tracker_);
        EXPECT_TRUE(import.output(KMLImport::polygons));
    }
    for (const char* kind : {"back_points.shp", "back_lines.shp", "back_polygons.shp"}) {
        SCOPED_TRACE(kind);
        // Each shapefile must hold just the two shapes of its kind, with the placemark names kept
        // in the field Name.
        expect_shapes(velkor::test::read_with_gdal(dir_ / kind, "ESRI Shapefile", "Name"), 2, 1e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, KMLRoundTrip, ::testing::Values("kml", "kmz"));

TEST(KMLExport, DocumentLayoutStylesAndPlacemarks)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 4326, shapes);
    auto layer = velkor::test::make_group_layer(workspace, {L"pts", L"lns", L"pgs"});
    KMLOpts options;
    // An extrude value of 100 feet must come out in metres, the unit of KML altitudes: 100 *
    // 0.3048 = 30.48, written as 30.480000 in the point's coordinates below.
    options.extrude = true;
    options.extrudeValue = 100;
    options.altUnits = KMLOpts::feet;
    options.altMode = KMLOpts::absolute;
    velkor::HeadlessProgressTracker tracker;
    Export2KMLWriter writer(nullptr, nullptr);
    writer.write(com::path_text(dir / "out.kml"), tracker, layer, &options);

    xml::Document document;
    ASSERT_TRUE(document.load_file(dir / "out.kml"));
    auto kml = document.document_element();
    EXPECT_EQ(kml.tag(), L"kml");
    auto children = kml.first_child(L"Document").children();
    // Line and fill styles come first, the last made on top; then the group's
    // folder. The group lists its layers top first: polygons, lines, points.
    ASSERT_EQ(children.size(), 3u);
    // Styles are numbered in the order they are made. The polygon layer is on top of the group and
    // gets style0, the line layer gets style1, and style1 stands first because each new style goes
    // above the earlier ones.
    EXPECT_EQ(children[0].attribute(L"id"), L"style1");
    EXPECT_EQ(children[0].children().size(), 1u);
    EXPECT_EQ(children[0].first_child().tag(), L"LineStyle");
    EXPECT_EQ(children[1].attribute(L"id"), L"style0");
    ASSERT_EQ(children[1].children().size(), 2u);
    EXPECT_EQ(children[1].children()[0].tag(), L"LineStyle");
    EXPECT_EQ(children[1].children()[1].tag(), L"PolyStyle");
    EXPECT_EQ(children[1].select_single(L"PolyStyle/outline").text(), L"1");
    EXPECT_EQ(children[1].select_single(L"PolyStyle/fill").text(), L"1");
    EXPECT_EQ(children[2].tag(), L"Folder");
    EXPECT_EQ(children[2].first_child(L"name").text(), L"all");

    // Keyed by layer name, so the checks below do not depend on the folder order. The tag test
    // skips the group folder's other children, such as its own name element.
    std::map<std::wstring, xml::Element> folders;
    for (auto folder : children[2].children())
        if (folder.tag() == L"Folder")
            folders[folder.first_child(L"name").text()] = folder;
    // Must come before the lookups: operator[] on the map would quietly add an empty element for a
    // layer that is not there.
    ASSERT_EQ(folders.size(), 3u);
    // No labels asked for: no names; points carry no style.
    auto point_placemark = folders[L"pts"].first_child(L"Placemark");
    EXPECT_FALSE(point_placemark.first_child(L"name"));
    EXPECT_FALSE(point_placemark.first_child(L"styleUrl"));
    auto point = point_placemark.first_child(L"Point");
    EXPECT_EQ(point.first_child(L"altitudeMode").text(), L"absolute");
    EXPECT_EQ(point.first_child(L"extrude").text(), L"0");
    EXPECT_EQ(point.first_child(L"coordinates").text(), L"10.500000,50.250000,30.480000");

    auto line_placemarks = folders[L"lns"].select(L"Placemark");
    ASSERT_EQ(line_placemarks.size(), 2u);
    EXPECT_EQ(line_placemarks[0].first_child(L"styleUrl").text(), L"#style1");
    EXPECT_TRUE(line_placemarks[0].first_child(L"LineString"));
    // L1 has one part and is a plain LineString; L2 has two parts, so they are wrapped in a
    // MultiGeometry with one child each.
    EXPECT_EQ(line_placemarks[1].first_child(L"MultiGeometry").children().size(), 2u);
    auto polygon_placemarks = folders[L"pgs"].select(L"Placemark");
    ASSERT_EQ(polygon_placemarks.size(), 2u);
    EXPECT_EQ(polygon_placemarks[0].first_child(L"styleUrl").text(), L"#style0");
    auto polygon = polygon_placemarks[0].first_child(L"Polygon");
    EXPECT_TRUE(polygon.first_child(L"outerBoundaryIs"));
    EXPECT_TRUE(polygon.first_child(L"innerBoundaryIs"));
    auto multi = polygon_placemarks[1].first_child(L"MultiGeometry").children();
    ASSERT_EQ(multi.size(), 2u);
    // G2 has one hole in one of its two parts. Adding the counts catches a lost or doubled hole
    // without fixing which part is written first.
    EXPECT_EQ(multi[0].select(L"innerBoundaryIs").size() + multi[1].select(L"innerBoundaryIs").size(), 1u);
}

TEST(KMLExport, InvisibleLayerGivesAnEmptyDocumentAndAFailedExportKeepsTheOldFile)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 4326, shapes);
    auto layer = velkor::test::make_group_layer(workspace, {L"pts"});
    // Hiding the top layer drops the whole branch: the Document element is still written, but
    // without even a folder in it.
    layer->put_Visible(false);
    KMLOpts options;
    velkor::HeadlessProgressTracker tracker;
    Export2KMLWriter writer(nullptr, nullptr);
    writer.write(com::path_text(dir / "empty.kml"), tracker, layer, &options);
    xml::Document document;
    ASSERT_TRUE(document.load_file(dir / "empty.kml"));
    EXPECT_TRUE(document.select_single(L"kml/Document").children().empty());

    // A label field that does not exist ends the export before anything is written.
    layer->put_Visible(true);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the export starts.
    std::ofstream(dir / "old.kml") << "old";
    options.showLabels = true;
    options.labelField = L"MISSING";
    EXPECT_THROW(writer.write(com::path_text(dir / "old.kml"), tracker, layer, &options), velkor::exception);
    // Unchanged content shows that the failing call neither truncated nor replaced the file.
    EXPECT_EQ(read_file(dir / "old.kml"), "old");
}

}  // namespace

namespace {

TEST(KMLExport, BoundaryAndSelectionChooseAndClipTheFeatures)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 3857, shapes);
    auto layer = velkor::test::make_group_layer(workspace, {L"pts", L"lns", L"pgs"});
    // The boundary is in WGS 84 while the layers are stored in Web Mercator.
    auto boundary = velkor::test::from_wkt("POLYGON ((9 49, 10.75 49, 10.75 52, 9 52, 9 49))");
    // WKT text carries no coordinate system, so it is set here; the boundary's degrees cannot be
    // related to the layers' metres without it.
    boundary->put_SpatialReference(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326));
    KMLOpts options;
    options.showLabels = true;
    options.labelField = L"NAME";
    options.useBound = true;
    velkor::HeadlessProgressTracker tracker;
    {
        Export2KMLWriter writer(nullptr, boundary);
        writer.write(com::path_text(dir / "clipped.kml"), tracker, layer, &options);
    }
    auto found = velkor::test::read_with_gdal(dir / "clipped.kml", "KML");
    std::set<std::wstring> names;
    for (const auto& item : found)
        names.insert(item.name);
    // The box spans 9 to 10.75 east and 49 to 52 north. P1 lies inside, L1 and G1 cross its east
    // side, and P2, L2 and G2 lie wholly outside.
    EXPECT_EQ(names, (std::set<std::wstring>{L"P1", L"L1", L"G1"})) << "only the features that meet the boundary";
    std::string difference;
    const auto line = std::find_if(found.begin(), found.end(), [](const auto& item) { return item.name == L"L1"; });
    ASSERT_NE(line, found.end());
    // Clipped in the layer's Mercator: the cut is straight there, not in degrees.
    EXPECT_TRUE(velkor::test::same_vertices(*line->geometry, "LINESTRING (10 50, 10.5 50.5, 10.75 50.375165)", 1e-6,
                                            &difference))
        << difference;
    const auto polygon = std::find_if(found.begin(), found.end(), [](const auto& item) { return item.name == L"G1"; });
    ASSERT_NE(polygon, found.end());
    OGREnvelope extent;
    polygon->geometry->getEnvelope(&extent);
    // G1 reaches 11 in the source, so an east edge at 10.75 shows that it was clipped and not just
    // chosen.
    EXPECT_NEAR(extent.MaxX, 10.75, 1e-6);

    // Only the selected features of a layer.
    auto points = ICompositeLayerPtr(layer)->Layer(2);
    // The group lists its layers in the reverse of the order they were named in, which puts the
    // points at index 2. The check guards that index, since the selection below would otherwise go
    // to another layer.
    ASSERT_EQ(points->Name(), L"pts");
    auto filter = gdb::new_query_filter();
    filter->put_WhereClause(L"NAME = 'P2'");
    // The new selection replaces any earlier one, and false asks for every match, not just the
    // first.
    IFeatureSelectionPtr(points)->SelectFeatures(filter, esriSelectionResultNew, false);
    options.useBound = false;
    options.useSelected = true;
    {
        // This time the point layer itself is exported, not the group, and there is no boundary,
        // so the selection alone decides the result.
        Export2KMLWriter writer(nullptr, nullptr);
        writer.write(com::path_text(dir / "selected.kml"), tracker, points, &options);
    }
    auto selected = velkor::test::read_with_gdal(dir / "selected.kml", "KML");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].name, L"P2");
}

}  // namespace

namespace {

// The progress counts the features each layer writes, whether the boundary,
// the layer's definition query or both choose them.
TEST(KMLExport, TheProgressCountsTheFeaturesEachLayerWrites)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 3857, shapes);
    auto layer = velkor::test::make_group_layer(workspace, {L"pts", L"lns", L"pgs"});
    // Leaves only L2 in the line layer. L2 lies outside the boundary, so the two filters together
    // must give a count of zero.
    IFeatureLayerDefinitionPtr(ICompositeLayerPtr(layer)->Layer(1))->put_DefinitionExpression(L"NAME = 'L2'");
    auto boundary = velkor::test::from_wkt("POLYGON ((9 49, 10.75 49, 10.75 52, 9 52, 9 49))");
    boundary->put_SpatialReference(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326));
    // The messages follow the group order: polygons, lines, points. With the boundary, G1 and P1
    // remain and the line layer has nothing left.
    const struct {
        const char* name;
        bool use_boundary;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"whole layers", false, {L"Exporting 2 features", L"Exporting 1 features", L"Exporting 2 features"}},
        {"within the boundary", true, {L"Exporting 1 features", L"Exporting 0 features", L"Exporting 1 features"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMLOpts options;
        options.useBound = c.use_boundary;
        velkor::HeadlessProgressTracker tracker;
        {
            // The writer holds the boundary in both cases; only useBound decides whether it is
            // applied.
            Export2KMLWriter writer(nullptr, boundary);
            writer.write(com::path_text(dir / "out.kml"), tracker, layer, &options);
        }
        // The tracker keeps other texts as well, so only those with both the opening and the
        // ending of a count message are compared.
        std::vector<std::wstring> messages;
        for (const auto& text : tracker.texts())
            if (text.text.rfind(L"Exporting ", 0) == 0 && text.text.ends_with(L" features"))
                messages.push_back(text.text);
        EXPECT_EQ(messages, c.messages);
        xml::Document document;
        ASSERT_TRUE(document.load_file(dir / "out.kml"));
        const auto folders = document.select(L"kml/Document/Folder/Folder");
        // A layer that writes no features still gets its folder, so there are as many folders as
        // messages and both can be walked with one index.
        ASSERT_EQ(folders.size(), c.messages.size());
        for (std::size_t i = 0; i < folders.size(); ++i) {
            std::size_t placemarks = 0;
            for (const auto& child : folders[i].children())
                placemarks += child.tag() == L"Placemark";
            // Ties the message to the file: the number announced must equal the placemarks found
            // in that layer's folder.
            EXPECT_EQ(L"Exporting " + std::to_wstring(placemarks) + L" features", c.messages[i]) << i;
        }
    }
}

TEST(KMLExport, ColoursAndWidthsInKmlUnits)
{
    // The colour number holds red in its lowest byte, and KML text runs alpha, blue, green, red.
    // The text is therefore the transparency byte followed by the number's six hex digits:
    // 0x00FF00 with 0x80 gives 8000ff00. A transparency of 255 means opaque.
    const struct {
        long rgb;
        unsigned char transparency;
        const wchar_t* color;
    } colors[] = {{255, 255, L"ff0000ff"}, {0x00FF00, 0x80, L"8000ff00"}, {0x123456, 0, L"00123456"}};
    for (const auto& c : colors)
        EXPECT_EQ(velkor::kml::color_text(c.rgb, c.transparency), c.color);
    // The expected widths fit 96 pixels to 72 points, cut to a whole number and never below 1: 7.5
    // points are 10 pixels, 2 points are 2.67 and give 2, and 0.4 points are 0.53 and give 1.
    const struct {
        double points;
        const wchar_t* pixels;
    } widths[] = {{1, L"1"}, {2, L"2"}, {0, L"1"}, {0.4, L"1"}, {7.5, L"10"}};
    for (const auto& w : widths)
        EXPECT_EQ(velkor::kml::width_text(w.points), w.pixels) << w.points;
}

TEST(KMLExport, CancelledExportKeepsTheEarlierFile)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 4326, shapes);
    auto layer = velkor::test::make_group_layer(workspace, {L"pts"});
    std::ofstream(dir / "old.kml") << "old";
    KMLOpts options;
    velkor::HeadlessProgressTracker tracker;
    // The request is made before the export starts and stays set, so both calls below must end
    // with the cancel exception.
    tracker.request_cancel();
    Export2KMLWriter writer(nullptr, nullptr);
    EXPECT_THROW(writer.write(com::path_text(dir / "old.kml"), tracker, layer, &options),
                 velkor::OperationCancelledException);
    EXPECT_EQ(read_file(dir / "old.kml"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.kmz"));
    EXPECT_THROW(writer.write(com::path_text(dir / "new.kmz"), tracker, layer, &options),
                 velkor::OperationCancelledException);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.kmz"));
    // Counting the entries also catches a partly written file left beside the target under another
    // name.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2u) << "only the data and the earlier file";
}

TEST(KMLExport, NullLabelsGiveEmptyNamesAndAltitudesComeFromAField)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 4326, {{L"pts", {{L"", "POINT (1 2)"}}}});
    {
        // A point without a name and with an altitude of 10 feet.
        auto feature_class = workspace->OpenFeatureClass(L"pts");
        auto feature = feature_class->GetFeature(1);
        feature->put_Value(feature_class->FindField(L"NAME"), VARIANT::make_null());
        // Store saves the null to the table, where the layer made below from a freshly opened
        // class will find it.
        feature->Store();
    }
    auto layer = ILayerPtr(carto::make_feature_layer(workspace->OpenFeatureClass(L"pts")));
    KMLOpts options;
    options.showLabels = true;
    options.labelField = L"NAME";
    options.extrude = true;
    options.extrudeByField = true;
    // The only feature has object id 1, so its altitude is 1 foot, which is 0.3048 metres in the
    // coordinates below.
    options.extrudeField = L"OBJECTID";
    options.altUnits = KMLOpts::feet;
    velkor::HeadlessProgressTracker tracker;
    Export2KMLWriter writer(nullptr, nullptr);
    writer.write(com::path_text(dir / "out.kml"), tracker, layer, &options);
    xml::Document document;
    ASSERT_TRUE(document.load_file(dir / "out.kml"));
    // A single layer is exported without a group, so there is one Folder level here where the
    // group exports have two.
    auto placemark = document.select_single(L"kml/Document/Folder/Placemark");
    ASSERT_TRUE(placemark);
    // A null label must give empty text, not some word that stands for null.
    EXPECT_EQ(placemark.first_child(L"name").text(), L"");
    EXPECT_EQ(placemark.select_single(L"Point/coordinates").text(), L"1.000000,2.000000,0.304800");
    EXPECT_EQ(placemark.select_single(L"Point/altitudeMode").text(), L"clampedToGround");
}

}  // namespace

namespace {

TEST(KMLExport, DecimalCommaLocaleChangesNoNumberText)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 4326, shapes);
    auto layer = velkor::test::make_group_layer(workspace, {L"lns"});
    KMLOpts options;
    options.showLabels = true;
    options.labelField = L"NAME";
    velkor::HeadlessProgressTracker tracker;
    // Made after the data, so only the export, the import and the reading run under the comma
    // locale, which lasts until the end of the test.
    velkor::test::CommaDecimalLocale comma;
    // Without a locale that really writes decimal commas the checks below would pass without
    // proving anything, so the test stops here.
    ASSERT_TRUE(comma.active());
    Export2KMLWriter writer(nullptr, nullptr);
    writer.write(com::path_text(dir / "out.kml"), tracker, layer, &options);
    xml::Document document;
    ASSERT_TRUE(document.load_file(dir / "out.kml"));
    // The comma separates the ordinates in KML, so 10.5 written as 10,5 would turn one number into
    // two.
    EXPECT_EQ(document.select_single(L"kml/Document/Folder/Folder/Placemark/LineString/coordinates").text(),
              L"10.000000,50.000000,0.000000 10.500000,50.500000,0.000000 11.000000,50.250000,0.000000");

    // The import must read the decimal points back under the same locale. Only the line output is
    // named, since the file holds nothing but lines.
    KMLImportSettings settings;
    settings.input_path = com::path_text(dir / "out.kml");
    settings.lines_name = com::path_text(dir / "back_lines");
    settings.keep_name = true;
    {
        KMLImport import;
        import.run(settings, nullptr, tracker);
    }
    expect_shapes(velkor::test::read_with_gdal(dir / "back_lines.shp", "ESRI Shapefile", "Name"), 2, 1e-7);
}

}  // namespace
