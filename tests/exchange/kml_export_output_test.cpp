// What the KML export writes, read as strict readers read it: elements in the
// schema's order, text any XML parser takes, finite numbers; and where it
// writes: never over its own data, keeping the mode of a file it replaces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/export2kml_writer.h"
#include "exchange/kmz_archive.h"
#include "platform/carto/feature_layer.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/xml/document.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::test::NamedShape;

// Each class holds one feature, so the group as a whole gives 3 placemarks and pts alone gives 1;
// the counts further down rest on that. The coordinates are degrees, as the fixture makes the
// classes in 4326.
const std::map<std::wstring, std::vector<NamedShape>> shapes = {
    {L"pts", {{L"P1", "POINT (10.5 50.25)"}}},
    {L"lns", {{L"L1", "LINESTRING (10 50, 10.5 50.5, 11 50.25)"}}},
    {L"pgs", {{L"G1", "POLYGON ((10 50, 11 50, 11 51, 10 51, 10 50))"}}},
};

// Binary mode keeps the bytes as they are, so two readings can be compared for an exact match. A
// file that cannot be opened gives an empty string, not an exception.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Takes the direct children alone: what stands inside a Polygon does not show up in its
// Placemark's list. Repeated tags are kept, so comparing the result checks order and number at
// once.
std::vector<std::wstring> child_tags(const xml::Element& element)
{
    std::vector<std::wstring> tags;
    for (const auto& child : element.children())
        tags.push_back(child.tag());
    return tags;
}

// Holds a group of three layers over a fresh folder, with export options a test can change before
// it calls write(). Members are built in the order they are declared and destroyed in reverse: the
// folder has to exist before the workspace, and the workspace before the layer that reads from it.
class KMLExportOutput : public ::testing::Test {
protected:
    // The NAME values become the labels, which is why the placemarks in the tests carry a name
    // element.
    KMLExportOutput()
        : workspace_(velkor::test::make_layers_data(dir_.path(), 4326, shapes)),
          layer_(velkor::test::make_group_layer(workspace_, {L"pts", L"lns", L"pgs"}))
    {
        options_.showLabels = true;
        options_.labelField = L"NAME";
    }

    // A null layer stands for the fixture's group. The writer is new for each call but tracker_ is
    // shared, so the warnings of several calls in one test add up.
    void write(const std::filesystem::path& path, ILayer* layer = nullptr)
    {
        Export2KMLWriter writer(nullptr, nullptr);
        writer.write(com::path_text(path), tracker_, layer ? layer : layer_.get(), &options_);
    }

    // Must stay the first member: workspace_ is made from its path, and the folder has to outlast
    // the open workspace.
    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
    ILayerPtr layer_;
    KMLOpts options_;
    velkor::HeadlessProgressTracker tracker_;
};

TEST_F(KMLExportOutput, ElementsStandInTheSchemasOrder)
{
    // The expected lists below contain extrude and altitudeMode, so the options that ask for them
    // are set before writing. With them, the test can see that both come ahead of the coordinates
    // or the boundary.
    options_.extrude = true;
    options_.drawSides = true;
    options_.altMode = KMLOpts::relativeToGround;
    write(dir_ / "out.kml");
    xml::Document document;
    ASSERT_TRUE(document.load_file(dir_ / "out.kml"));
    // Each case pairs a path from the root with the complete child list of the first element found
    // there. An extra, missing or misplaced child fails it.
    const struct {
        const wchar_t* path;
        std::vector<std::wstring> children;
    } cases[] = {
        {L"kml/Document/Folder/Folder/Placemark/Point", {L"extrude", L"altitudeMode", L"coordinates"}},
        {L"kml/Document/Folder/Folder/Placemark/LineString", {L"extrude", L"altitudeMode", L"coordinates"}},
        {L"kml/Document/Folder/Folder/Placemark/Polygon", {L"extrude", L"altitudeMode", L"outerBoundaryIs"}},
        {L"kml/Document/Style/PolyStyle", {L"color", L"fill", L"outline"}},
        {L"kml/Document/Style/LineStyle", {L"color", L"width"}},
    };
    for (const auto& c : cases) {
        // Narrows the path one character at a time, which is enough because the paths are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.path, c.path + std::wcslen(c.path)));
        const auto found = document.select(c.path);
        // Has to stop the test when nothing matches, because front() on an empty result is
        // undefined.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(child_tags(found.front()), c.children);
    }
    // Line and polygon placemarks carry a style, referred to before their geometry.
    std::vector<std::vector<std::wstring>> placemarks;
    for (const auto& placemark : document.select(L"kml/Document/Folder/Folder/Placemark"))
        placemarks.push_back(child_tags(placemark));
    // The placemarks come out in the reverse of the order the group was made in: pgs first, then
    // lns, then pts. The point has no styleUrl.
    EXPECT_EQ(placemarks,
              (std::vector<std::vector<std::wstring>>{
                  {L"name", L"styleUrl", L"Polygon"}, {L"name", L"styleUrl", L"LineString"}, {L"name", L"Point"}}));
}

TEST_F(KMLExportOutput, CharactersXmlCannotHoldAreReplacedAndCounted)
{
    {
        // The inner block lets go of the feature and its class before the export reads the same
        // table.
        auto feature_class = workspace_->OpenFeatureClass(L"lns");
        auto feature = feature_class->GetFeature(1);
        // The literal is in two pieces because a hex escape takes every hex digit after it:
        // "\x01b" would be the single character 0x1b, not 0x01 followed by b.
        feature->put_Value(feature_class->FindField(L"NAME"),
                           VARIANT(L"a\x01"
                                   L"b\x0b"));
        feature->Store();
    }
    // A third forbidden character, this time in a layer's name, so the count has to cover folder
    // names as well as labels.
    layer_->put_Name(L"all\x1f");
    write(dir_ / "out.kml");

    // GDAL's reader, a strict XML parser, takes the file.
    const auto found = velkor::test::read_with_gdal(dir_ / "out.kml", "KML");
    EXPECT_EQ(found.size(), 3u);
    xml::Document document;
    ASSERT_TRUE(document.load_file(dir_ / "out.kml"));
    EXPECT_EQ(document.select_single(L"kml/Document/Folder/name").text(), L"all\uFFFD");
    // Looks through the names of all placemarks, so the check does not depend on where the line
    // stands among them.
    bool seen = false;
    for (const auto& name : document.select(L"kml/Document/Folder/Folder/Placemark/name"))
        seen = seen || name.text() == L"a\uFFFDb\uFFFD";
    EXPECT_TRUE(seen);
    std::vector<std::wstring> warnings;
    for (const auto& text : tracker_.texts())
        if (text.kind == velkor::HeadlessProgressTracker::TextKind::warning)
            warnings.push_back(text.text);
    // One warning sums up the whole export: two characters in the label and one in the group's
    // name make the 3 expected below.
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match at the start alone, so this asks whether the text begins
    // with "3 characters".
    EXPECT_EQ(warnings[0].rfind(L"3 characters", 0), 0u) << std::string(warnings[0].begin(), warnings[0].end());
}

TEST_F(KMLExportOutput, ACoordinateThatIsNotFiniteEndsTheExportNamingTheFeature)
{
    // The temporary stream is closed at the end of the statement, so the old content is on disk
    // before the first export.
    std::ofstream(dir_ / "old.kml") << "old";
    // Covers not-a-number and both infinities; a check for one of them alone would let the others
    // through. The value reaches the coordinates as the extrusion height, since the shapes
    // themselves are finite.
    for (double altitude : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        options_.extrude = true;
        options_.extrudeValue = altitude;
        try {
            write(dir_ / "old.kml");
            ADD_FAILURE() << "exported";
        } catch (const velkor::exception& error) {
            // pgs is the layer named because it is written first, as the placemark order in the
            // first test shows, and its one feature has the number 1.
            EXPECT_NE(error.message().find(L"The feature 1 of the layer \"pgs\""), std::wstring::npos)
                << std::string(error.message().begin(), error.message().end());
            EXPECT_NE(error.message().find(L"not a finite number"), std::wstring::npos);
        }
        // Checked after each failed run: the export must leave the earlier file whole when it
        // breaks off.
        EXPECT_EQ(read_file(dir_ / "old.kml"), "old");
    }
}

TEST_F(KMLExportOutput, AnOutputThatIsAFileOfItsOwnSourceIsRefused)
{
    // A shapefile beside the GeoPackage, in the same group.
    GDALAllRegister();
    {
        auto* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
        // Closing the block releases the dataset, which writes the shapefile out before the
        // workspace opens the folder.
        GDALDatasetUniquePtr dataset(driver->Create((dir_ / "counties.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        auto* layer = dataset->CreateLayer("counties", nullptr, wkbPoint, nullptr);
        OGRFeature feature(layer->GetLayerDefn());
        // SetGeometry copies the point, so the temporary may go at the end of the statement.
        feature.SetGeometry(std::make_unique<OGRPoint>(1, 2).get());
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    IFeatureWorkspacePtr folder(gdb::new_shapefile_workspace_factory()->OpenFromFile(com::path_text(dir_.path())));
    auto counties = ILayerPtr(carto::make_feature_layer(folder->OpenFeatureClass(L"counties")));
    // Puts a second source, in another format, into the group: the check has to look at the layers
    // inside it, not at one workspace.
    IGroupLayerPtr(layer_)->Add(counties);
    // Not drawn, still read from: its files are the user's data all the same.
    counties->put_Visible(false);

    // Taken before the attempts, so a refusal that had already emptied or touched a source would
    // show in the comparisons below.
    const std::string gpkg_before = read_file(dir_ / "data.gpkg");
    const std::string shp_before = read_file(dir_ / "counties.shp");
    const std::string dbf_before = read_file(dir_ / "counties.dbf");
    // Covers the database itself, the main file of the shapefile, a companion of it, and a
    // companion spelled in other letter case. The last is refused even where the file system tells
    // COUNTIES from counties.
    for (const char* output : {"data.gpkg", "counties.shp", "counties.dbf", "COUNTIES.shx"}) {
        SCOPED_TRACE(output);
        try {
            write(dir_ / output);
            ADD_FAILURE() << "exported";
        } catch (const velkor::exception& error) {
            EXPECT_EQ(error.message(), L"Source and output storages must be different.");
        }
    }
    EXPECT_EQ(read_file(dir_ / "data.gpkg"), gpkg_before);
    EXPECT_EQ(read_file(dir_ / "counties.shp"), shp_before);
    EXPECT_EQ(read_file(dir_ / "counties.dbf"), dbf_before);
    // A file of another name beside them is no source.
    write(dir_ / "counties.kml");
    // 3 and not 4: the hidden counties layer is guarded as a source but adds no placemark.
    EXPECT_EQ(velkor::test::read_with_gdal(dir_ / "counties.kml", "KML").size(), 3u);
}

TEST_F(KMLExportOutput, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode)
{
    // Run for both kinds of output, the plain file and the archive.
    for (const char* name : {"private.kml", "private.kmz"}) {
        SCOPED_TRACE(name);
        const auto path = dir_ / name;
        std::ofstream(path) << "old";
        // 0600 differs from the 0644 expected of a new file, so a replacement that took the mode
        // of a new file would be noticed.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        write(path);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask keeps the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        // Shows that the export really wrote: an untouched file would keep its mode too.
        EXPECT_NE(read_file(path), "old");
    }
    for (const char* name : {"new.kml", "new.kmz"}) {
        SCOPED_TRACE(name);
        write(dir_ / name);
        struct stat info {};
        ASSERT_EQ(::stat((dir_ / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
    }
}

}  // namespace

TEST(KMLExportSideFiles, AnOutputNamedLikeADatabasesSideFileIsRefused)
{
    velkor::test::TempDir dir;
    IFeatureWorkspacePtr workspace = velkor::test::make_layers_data(dir.path(), 4326, shapes);
    ILayerPtr layer = velkor::test::make_group_layer(workspace, {L"pts"});
    const std::string gpkg_before = read_file(dir / "data.gpkg");
    KMLOpts options;
    velkor::HeadlessProgressTracker tracker;
    // The real.gpkg names do not belong to the source data.gpkg, and one is in capitals: the
    // refusal goes by the form of the name, whatever database it would belong to.
    for (const char* output :
         {"data.gpkg-journal", "data.gpkg-wal", "data.gpkg-shm", "real.gpkg-journal", "REAL.GPKG-WAL"}) {
        SCOPED_TRACE(output);
        Export2KMLWriter writer(nullptr, nullptr);
        try {
            writer.write(com::path_text(dir / output), tracker, layer.get(), &options);
            ADD_FAILURE() << "exported";
        } catch (const velkor::exception& error) {
            EXPECT_NE(error.message().find(L"side file"), std::wstring::npos)
                << std::string(error.message().begin(), error.message().end());
        }
        // The refusal must come before the output is created, since a stray file of such a name
        // would lie beside the database.
        EXPECT_FALSE(std::filesystem::exists(dir / output));
    }
    EXPECT_EQ(read_file(dir / "data.gpkg"), gpkg_before);
    // Such words elsewhere in a name are no side file.
    Export2KMLWriter writer(nullptr, nullptr);
    writer.write(com::path_text(dir / "wal-journal.kml"), tracker, layer.get(), &options);
    // The group holds pts alone here, hence one placemark.
    EXPECT_EQ(velkor::test::read_with_gdal(dir / "wal-journal.kml", "KML").size(), 1u);
}

TEST(KMLExportRings, RingsWithoutAnAreaAsWrittenAreLeftOutAndCounted)
{
    // Beside a square: a spike out and back, a ring within a millionth of a
    // degree, and a hole of that size; at the six decimals written none of
    // them encloses anything. G3 has nothing else.
    const std::map<std::wstring, std::vector<NamedShape>> polygons = {
        {L"pgs",
         {{L"G1",
           "MULTIPOLYGON (((10 50, 11 50, 11 51, 10 51, 10 50), (10.5 50.5, 10.5000001 50.5, "
           "10.5 50.5000001, 10.5 50.5)), ((12 50, 12.0000002 50, 12 50.0000002, 12 50)))"},
          {L"G2", "POLYGON ((20 50, 21 50, 21 51, 20 51, 20 50))"},
          {L"G3", "POLYGON ((30 50, 30.0000002 50, 30 50.0000002, 30 50))"}}},
    };
    velkor::test::TempDir dir;
    IFeatureWorkspacePtr workspace = velkor::test::make_layers_data(dir.path(), 4326, polygons);
    ILayerPtr layer = velkor::test::make_group_layer(workspace, {L"pgs"});
    KMLOpts options;
    velkor::HeadlessProgressTracker tracker;
    Export2KMLWriter writer(nullptr, nullptr);
    writer.write(com::path_text(dir / "out.kml"), tracker, layer.get(), &options);

    xml::Document document;
    ASSERT_TRUE(document.load_file(dir / "out.kml"));
    const std::wstring placemark = L"kml/Document/Folder/Folder/Placemark/";
    const auto rings = document.select(placemark + L"Polygon/outerBoundaryIs/LinearRing/coordinates");
    // Of five rings going in, the squares of G1 and G2 remain.
    EXPECT_EQ(rings.size(), 2u);
    EXPECT_TRUE(document.select(placemark + L"Polygon/innerBoundaryIs").empty());
    // G1 went in as a multipolygon, but with its second part left out one polygon remains, written
    // without a MultiGeometry around it.
    EXPECT_TRUE(document.select(placemark + L"MultiGeometry").empty());
    for (const auto& ring : rings) {
        // Four distinct corners and the closing one.
        std::wistringstream tuples(ring.text());
        std::set<std::wstring> distinct;
        int count = 0;
        // Tuples are parted by white space, so each reading step yields one whole "x,y" text;
        // comparing these texts tests the coordinates as written, after rounding.
        for (std::wstring tuple; tuples >> tuple; ++count)
            distinct.insert(tuple);
        EXPECT_EQ(count, 5) << std::string(ring.text().begin(), ring.text().end());
        EXPECT_EQ(distinct.size(), 4u);
    }
    // GDAL's reader takes every polygon, with the squares' areas.
    std::size_t with_shape = 0;
    for (const auto& feature : velkor::test::read_with_gdal(dir / "out.kml", "KML")) {
        // A feature that kept no shape is passed over here; with_shape counts the others.
        if (!feature.geometry)
            continue;
        ++with_shape;
        // Each square measures one degree by one, so its area is 1.0 in square degrees; a lost
        // corner would change it.
        EXPECT_NEAR(feature.geometry->toSurface()->get_Area(), 1.0, 1e-9)
            << std::string(feature.name.begin(), feature.name.end());
    }
    EXPECT_EQ(with_shape, 2u);
    // Nothing goes without a word: three rings of two features, one of
    // which kept no shape.
    std::vector<std::wstring> warnings;
    for (const auto& text : tracker.texts())
        if (text.kind == velkor::HeadlessProgressTracker::TextKind::warning)
            warnings.push_back(text.text);
    // The three rings are G1's hole, G1's second part and G3's only ring, so two features are
    // concerned, and G3 is the one without a shape. For example, 30.0000002 is written as
    // 30.000000, which makes all corners of that ring the same point.
    EXPECT_EQ(warnings, std::vector<std::wstring>{
                            L"3 ring(s) of 2 feature(s) enclose no area at the six decimals a KML file keeps and were "
                            L"left out of \"" +
                            com::path_text(dir / "out.kml") +
                            L"\" (other programs refuse such rings); 1 of these features were left without a shape."});
}
