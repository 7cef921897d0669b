#include <gtest/gtest.h>

#include <ogrsf_frmts.h>

#include <fstream>
#include <sstream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/export2kml_writer.h"
#include "exchange/kml_import.h"
#include "platform/com/path_text.h"
#include "platform/xml/document.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::test::NamedShape;

// Coordinates with at most six decimals survive the six-decimal KML text exactly.
const std::map<std::wstring, std::vector<NamedShape>> shapes = {
    {L"pts", {{L"P1", "POINT (10.5 50.25)"}, {L"P2", "POINT (-73.985 40.748)"}}},
    {L"lns", {{L"L1", "LINESTRING (10 50, 10.5 50.5, 11 50.25)"},
              {L"L2", "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3.5))"}}},
    {L"pgs", {{L"G1", "POLYGON ((10 50, 11 50, 11 51, 10 51, 10 50), (10.2 50.2, 10.2 50.4, 10.4 50.4, 10.4 50.2, 10.2 50.2))"},
              {L"G2", "MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0), (0.5 0.5, 0.5 1, 1 1, 1 0.5, 0.5 0.5)), "
                      "((5 5, 6 5, 6 6, 5 6, 5 5)))"}}},
};

const std::string* expected_wkt(const std::wstring& name)
{
    for (const auto& [class_name, list] : shapes)
        for (const auto& shape : list)
            if (shape.name == name)
                return &shape.wkt;
    return nullptr;
}

void expect_shapes(const std::vector<velkor::test::ReadBack>& found, std::size_t expected_count, double tolerance)
{
    EXPECT_EQ(found.size(), expected_count);
    for (const auto& item : found) {
        const std::string* wkt = expected_wkt(item.name);
        ASSERT_TRUE(wkt) << "unexpected name " << std::string(item.name.begin(), item.name.end());
        ASSERT_TRUE(item.geometry);
        std::string difference;
        EXPECT_TRUE(velkor::test::same_vertices(*item.geometry, *wkt, tolerance, &difference)) << difference;
    }
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class KMLRoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    KMLRoundTrip()
        : workspace_(velkor::test::make_layers_data(dir_.path(), 3857, shapes)),
          layer_(velkor::test::make_group_layer(workspace_, {L"pts", L"lns", L"pgs"}))
    {
        options_.showLabels = true;
        options_.labelField = L"NAME";
    }

    std::filesystem::path output() const { return dir_ / (std::string("out.") + GetParam()); }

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
    expect_shapes(velkor::test::read_with_gdal(output(), "LIBKML"), 6, 1e-7);

    KMLImportSettings settings;
    settings.input_path = com::path_text(output());
    settings.points_name = com::path_text(dir_ / "back_points");
    settings.lines_name = com::path_text(dir_ / "back_lines");
    settings.polygons_name = com::path_text(dir_ / "back_polygons");
    settings.keep_name = true;
    settings.keep_description = true;
    {
        KMLImport import;
        import.run(settings, nullptr, tracker_);
        EXPECT_TRUE(import.output(KMLImport::polygons));
    }
    for (const char* kind : {"back_points.shp", "back_lines.shp", "back_polygons.shp"}) {
        SCOPED_TRACE(kind);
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

    std::map<std::wstring, xml::Element> folders;
    for (auto folder : children[2].children())
        if (folder.tag() == L"Folder")
            folders[folder.first_child(L"name").text()] = folder;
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
    EXPECT_EQ(line_placemarks[1].first_child(L"MultiGeometry").children().size(), 2u);
    auto polygon_placemarks = folders[L"pgs"].select(L"Placemark");
    ASSERT_EQ(polygon_placemarks.size(), 2u);
    EXPECT_EQ(polygon_placemarks[0].first_child(L"styleUrl").text(), L"#style0");
    auto polygon = polygon_placemarks[0].first_child(L"Polygon");
    EXPECT_TRUE(polygon.first_child(L"outerBoundaryIs"));
    EXPECT_TRUE(polygon.first_child(L"innerBoundaryIs"));
    auto multi = polygon_placemarks[1].first_child(L"MultiGeometry").children();
    ASSERT_EQ(multi.size(), 2u);
    EXPECT_EQ(multi[0].select(L"innerBoundaryIs").size() + multi[1].select(L"innerBoundaryIs").size(), 1u);
}

TEST(KMLExport, InvisibleLayerGivesAnEmptyDocumentAndAFailedExportKeepsTheOldFile)
{
    velkor::test::TempDir dir;
    auto workspace = velkor::test::make_layers_data(dir.path(), 4326, shapes);
    auto layer = velkor::test::make_group_layer(workspace, {L"pts"});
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
    std::ofstream(dir / "old.kml") << "old";
    options.showLabels = true;
    options.labelField = L"MISSING";
    EXPECT_THROW(writer.write(com::path_text(dir / "old.kml"), tracker, layer, &options), velkor::exception);
    EXPECT_EQ(read_file(dir / "old.kml"), "old");
}

}  // namespace
