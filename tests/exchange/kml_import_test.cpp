/*
 * Imports KML and KMZ files end to end and compares the resulting features with what went in. Each
 * test puts an input into in_, sets options in settings_ if it needs them, calls run and then
 * reads the "points", "lines" and "polygons" outputs back. Inputs are written by hand, by GDAL's
 * own drivers, or built to be damaged or oversized. For that last group the run must throw, and
 * the output and scratch folders must stay empty. Outputs can be read only after run, and an input
 * has to be fully written and closed before it.
 */
#include "exchange/kml_import.h"

#include <gtest/gtest.h>

#include <functional>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/kmz_archive.h"
#include "platform/com/path_text.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/exchange/kml_import_fixture.h"
#include "tests/exchange/kml_file.h"
#include "tests/exchange/zip_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::test::kml_document;
using velkor::test::KMLImportTest;
using velkor::test::write_text_file;

// One document mixes the shapes a placemark can take: folders within folders, several geometries
// in one placemark, holes, a bare ring and no geometry. The expected features follow document
// order within each kind.
TEST_F(KMLImportTest, HandMadeFileWithNestedFoldersMultiGeometryAndCData)
{
    const auto input = write_text_file(in_ / "hand.kml", kml_document(R"(
      <Document><name>d</name>
        <Style id="s"><LineStyle><width>2</width></LineStyle></Style>
        <Folder><name>outer</name>
          <Folder><name>inner</name>
            <Placemark><name>Stra&#223;e</name><description><![CDATA[<p>a &amp; b</p>]]></description>
              <ExtendedData><Data name="kind"><value>x</value></Data></ExtendedData>
              <Point><coordinates>13.4,52.5,34</coordinates></Point></Placemark>
          </Folder>
          <Placemark><name>route</name>
            <MultiGeometry>
              <LineString><coordinates>0,0 1,1</coordinates></LineString>
              <LineString><coordinates>2,2 3,3 4,2</coordinates></LineString>
              <Point><coordinates>5,5</coordinates></Point>
            </MultiGeometry></Placemark>
        </Folder>
        <Placemark><name>field</name>
          <Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 0,4 4,4 4,0 0,0</coordinates></LinearRing></outerBoundaryIs>
            <innerBoundaryIs><LinearRing><coordinates>1,1 2,1 2,2 1,2 1,1</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>
        <Placemark><name>two ponds</name>
          <Polygon><outerBoundaryIs><LinearRing><coordinates>10,0 10,6 16,6 16,0 10,0</coordinates></LinearRing></outerBoundaryIs>
            <innerBoundaryIs><LinearRing><coordinates>11,1 12,1 12,2 11,2 11,1</coordinates></LinearRing></innerBoundaryIs>
            <innerBoundaryIs><LinearRing><coordinates>13,3 15,3 15,5 13,5 13,3</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>
        <Placemark><name>ring only</name><LinearRing><coordinates>0,0 1,0 1,1 0,0</coordinates></LinearRing></Placemark>
        <Placemark><name>no geometry</name></Placemark>
      </Document>)"));
    run(input);

    auto points = read("points");
    // One point comes from the placemark in the inner folder. The other is the Point inside the
    // MultiGeometry of "route", which becomes a feature of its own under the same name.
    ASSERT_EQ(points.size(), 2u);
    // The character reference &#223; in the file must arrive as the letter itself.
    EXPECT_EQ(points[0].name, L"Stra\u00dfe");
    EXPECT_TRUE(velkor::test::same_vertices(*points[0].geometry, "POINT (13.4 52.5)", 1e-12));
    EXPECT_EQ(points[1].name, L"route");
    // Within CDATA nothing is decoded, so "&amp;" stays five characters long and the paragraph
    // tags remain text.
    EXPECT_EQ(field_values("points", "Descr").front(), "<p>a &amp; b</p>");

    auto lines = read("lines");
    // The two LineStrings of "route" become one feature with two parts. The placemark "ring only"
    // adds nothing here, and nothing to the polygons either.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(
        velkor::test::same_vertices(*lines[0].geometry, "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3, 4 2))", 1e-12));

    // Each inner boundary is a hole of its own.
    auto polygons = read("polygons");
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_TRUE(velkor::test::same_vertices(*polygons[0].geometry,
                                            "POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0), (1 1, 2 1, 2 2, 1 2, 1 1))", 1e-12));
    // Receives the description of a mismatch. The streamed operand is evaluated only when the
    // check fails, by which time same_vertices has run.
    std::string difference;
    EXPECT_TRUE(velkor::test::same_vertices(
        *polygons[1].geometry,
        "POLYGON ((10 0, 10 6, 16 6, 16 0, 10 0), (11 1, 12 1, 12 2, 11 2, 11 1), (13 3, 15 3, 15 5, 13 5, 13 3))", 1e-12,
        &difference))
        << difference;
}

// One GDAL driver by its short name and the file it is to write. LIBKML goes by the extension, and
// .kml gives a single document rather than an archive.
struct GdalWriter {
    const char* driver;
    const char* file;
};

// A suite of its own, so that its test runs once per driver with the folders and settings of the
// import fixture.
class KMLImportFromGdal : public KMLImportTest, public ::testing::WithParamInterface<GdalWriter> {};

TEST_P(KMLImportFromGdal, ReadsWhatGdalsDriverWrote)
{
    GDALAllRegister();
    const auto input = in_ / GetParam().file;
    {
        // The inner block ends the dataset's life before run is called. GDAL completes the file
        // when the dataset is closed, so importing inside the block could meet an unfinished
        // document.
        auto* driver = GetGDALDriverManager()->GetDriverByName(GetParam().driver);
        GDALDatasetUniquePtr dataset(driver->Create(input.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRSpatialReference wgs84;
        wgs84.importFromEPSG(4326);
        // Makes x the longitude. With EPSG:4326's own order, -122.084 would be taken for a
        // latitude.
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        auto* layer = dataset->CreateLayer("places", &wgs84, wkbUnknown, nullptr);
        // GDAL's KML drivers write fields of these two names as the name and description elements,
        // where the import looks for them.
        OGRFieldDefn name("Name", OFTString), description("Description", OFTString);
        layer->CreateField(&name);
        layer->CreateField(&description);
        // One layer of unknown geometry type holds every kind, so sorting them into points, lines
        // and polygons is left to the import.
        const struct {
            const char* name;
            const char* wkt;
        } rows[] = {{"p", "POINT (-122.084 37.422)"},
                    {"l", "LINESTRING (-122.1 37.4, -122.0 37.5)"},
                    {"g", "POLYGON ((0 0, 3 0, 3 3, 0 3, 0 0), (1 1, 1 2, 2 2, 2 1, 1 1))"},
                    {"mp", "MULTIPOLYGON (((10 10, 11 10, 11 11, 10 10)), ((20 20, 21 20, 21 21, 20 20)))"}};
        for (const auto& row : rows) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetField("Name", row.name);
            // The prefix makes the description differ from the name, so a mix-up of the two fields
            // would show.
            feature.SetField("Description", (std::string("about ") + row.name).c_str());
            OGRGeometry* geometry = nullptr;
            OGRGeometryFactory::createFromWkt(row.wkt, nullptr, &geometry);
            // Hands the geometry over to the feature, which frees it at the end of each round.
            feature.SetGeometryDirectly(geometry);
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    run(input);
    EXPECT_EQ(field_values("points", "Name"), std::vector<std::string>{"p"});
    EXPECT_EQ(field_values("points", "Descr"), std::vector<std::string>{"about p"});
    EXPECT_EQ(field_values("lines", "Name"), std::vector<std::string>{"l"});
    // A polygon and a multipolygon share one output, the latter as a single feature with two
    // parts.
    EXPECT_EQ(field_values("polygons", "Name"), (std::vector<std::string>{"g", "mp"}));
    auto polygons = read("polygons");
    ASSERT_EQ(polygons.size(), 2u);
    // The outer ring runs counterclockwise here and clockwise in the hand-made file, so both
    // directions are covered.
    EXPECT_TRUE(velkor::test::same_vertices(*polygons[0].geometry,
                                            "POLYGON ((0 0, 3 0, 3 3, 0 3, 0 0), (1 1, 1 2, 2 2, 2 1, 1 1))", 1e-12));
    EXPECT_TRUE(velkor::test::same_vertices(
        *polygons[1].geometry, "MULTIPOLYGON (((10 10, 11 10, 11 11, 10 10)), ((20 20, 21 20, 21 21, 20 20)))", 1e-12));
}

// The driver name doubles as the test name, which works because it consists of letters only.
INSTANTIATE_TEST_SUITE_P(Drivers, KMLImportFromGdal,
                         ::testing::Values(GdalWriter{"KML", "gdal.kml"}, GdalWriter{"LIBKML", "gdal.kml"}),
                         [](const auto& info) { return std::string(info.param.driver); });

// Sets three options at once, each with its own trace: no name field, heights kept, and features
// outside the extent left out.
TEST_F(KMLImportTest, OptionsChooseTheFieldsZAndTheKindsCreated)
{
    const auto input = write_text_file(in_ / "points.kml", kml_document(R"(<Document>
        <Placemark><name>a</name><description>first</description><Point><coordinates>1,2,30</coordinates></Point></Placemark>
        <Placemark><name>b</name><description>second</description><Point><coordinates>50,60,40</coordinates></Point></Placemark>
      </Document>)"));
    settings_.keep_name = false;
    settings_.keep_z = true;
    // With the extent from 0 to 10 degrees, the point at 1,2 stays and the one at 50,60 goes,
    // which is why one feature is expected below.
    settings_.current_dataframe_only = true;
    IEnvelopePtr extent(create_geometry(esriGeometryEnvelope));
    extent->PutCoords(0, 0, 10, 10);
    extent->put_SpatialReference(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326));
    // The temporary IGeometryPtr holds its reference until the full expression ends, so the raw
    // pointer stays valid throughout run.
    run(input, IGeometryPtr(extent).get());

    // An output is created for a kind that has features. Nothing appears for the other two, not
    // even an empty one.
    EXPECT_TRUE(created("points"));
    EXPECT_FALSE(created("lines"));
    EXPECT_FALSE(created("polygons"));
    // Without the name field the description takes its place.
    EXPECT_EQ(field_values("points", "Name"), std::vector<std::string>{"<none>"});
    EXPECT_EQ(field_values("points", "Descr"), std::vector<std::string>{"first"});
    auto points = read("points");
    ASSERT_EQ(points.size(), 1u);
    // The third number of "1,2,30" must survive as a real z value, so the dimension is checked
    // before the height.
    EXPECT_EQ(points[0].geometry->getCoordinateDimension(), 3);
    EXPECT_EQ(points[0].geometry->toPoint()->getZ(), 30);
}

// The archive's extension is in capitals, so recognizing a KMZ must not depend on case. The
// scratch folder has to be empty again afterwards.
TEST_F(KMLImportTest, KmzInAnyCaseIsUnpackedIntoAFolderThatGoesAway)
{
    const auto kml = write_text_file(
        in_ / "doc.kml",
        kml_document(
            "<Placemark><name>a</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"));
    // ASSERT stops the test here if packing fails, as the run below would then complain about a
    // file that was not made.
    ASSERT_TRUE(velkor::kml::pack_kmz(kml, in_ / "TRACKS.KMZ"));
    run(in_ / "TRACKS.KMZ");
    EXPECT_EQ(field_values("lines", "Name"), std::vector<std::string>{"a"});
    EXPECT_FALSE(created("points"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
}

// One input that has to be refused. The make function builds it in the given folder and returns
// its path; message is the expected text, compared in one of two ways depending on the type
// thrown.
struct HostileImport {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path&)> make;
    const wchar_t* message;
};

// Builds balanced markup, so nesting is the only thing unusual about it. Each level takes 17
// characters, which makes about 1.7 MB for a depth of 100000.
std::string deep_nesting(int depth)
{
    std::string text = "<kml>";
    for (int i = 0; i < depth; ++i)
        text += "<Folder>";
    for (int i = 0; i < depth; ++i)
        text += "</Folder>";
    return text + "</kml>";
}

class KMLImportHostile : public KMLImportTest, public ::testing::WithParamInterface<HostileImport> {};

// Whatever the reason for the refusal, the same traces are checked afterwards: no output, no
// unpacked leftovers and no x.kml outside the folders.
TEST_P(KMLImportHostile, IsRefusedWithAClearMessageAndCreatesNothing)
{
    const auto input = GetParam().make(in_.path());
    try {
        run(input);
        FAIL() << "imported";
    } catch (const velkor::exception& error) {
        // Looks for the message as a fragment, so the exception may add details around it.
        EXPECT_NE(error.message().find(GetParam().message), std::wstring::npos);
    } catch (const std::runtime_error& error) {
        // A runtime_error has to match in full. Its bytes are widened one by one, which is enough
        // because the expected messages are plain ASCII.
        const std::string what = error.what();
        EXPECT_EQ(std::wstring(what.begin(), what.end()), GetParam().message);
    }
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
    // From a folder directly below scratch_, the member name "../../x.kml" would lead to this very
    // place.
    EXPECT_FALSE(std::filesystem::exists(scratch_.path().parent_path() / "x.kml"));
    EXPECT_FALSE(std::filesystem::exists(in_.path().parent_path() / "x.kml"));
}

// Shared by five cases and compared letter for letter, so the spelling has to stay the same as in
// the text that is thrown.
const wchar_t* corrupted = L"Can't deserialize object. XML is currupted";

INSTANTIATE_TEST_SUITE_P(
    Cases, KMLImportHostile,
    ::testing::Values(
        HostileImport{"kmz_member_leaves_the_folder",
                      [](const auto& dir) {
                          velkor::test::write_zip(dir / "up.kmz", {{"../../x.kml", kml_document("<Placemark/>")}});
                          return dir / "up.kmz";
                      },
                      L"a member name leads outside its folder"},
        HostileImport{"zip_bomb",
                      [](const auto& dir) {
                          // About 1 KB of deflated blanks that claims to unpack to 3 GB.
                          velkor::test::write_zip(dir / "bomb.kmz", {{"doc.kml", std::string(1u << 20, ' ')}});
                          // The member really unpacks to 1 MiB of blanks. Its recorded size
                          // becomes 0xC0000000, that is 3,221,225,472 bytes. The patch needs a
                          // finished archive, so it comes after write_zip.
                          velkor::test::patch_unpacked_size(dir / "bomb.kmz", 0xC0000000u);
                          return dir / "bomb.kmz";
                      },
                      L"its document is too large"},
        HostileImport{"deep_nesting",
                      [](const auto& dir) { return write_text_file(dir / "deep.kml", deep_nesting(100000)); },
                      corrupted},
        HostileImport{"billion_laughs",
                      [](const auto& dir) {
                          std::string text = "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY a \"aaaaaaaaaa\">";
                          // Each entity from b to j stands for ten of the one before. With a at 10
                          // characters, b has 100, and j would expand to 10 to the power of 10.
                          for (char c = 'b'; c <= 'j'; ++c) {
                              std::string value;
                              for (int i = 0; i < 10; ++i)
                                  value += std::string("&") + static_cast<char>(c - 1) + ";";
                              text += std::string("<!ENTITY ") + c + " \"" + value + "\">";
                          }
                          // The reference to j in the name is what sets off the expansion; the
                          // declarations alone would cost next to nothing.
                          text += "]><kml><Placemark><name>&j;</name><Point><coordinates>1,2</coordinates></Point>"
                                  "</Placemark></kml>";
                          return write_text_file(dir / "laughs.kml", text);
                      },
                      corrupted},
        HostileImport{"truncated",
                      [](const auto& dir) {
                          // Point and Placemark are left open in the text itself, so the document
                          // is malformed wherever the cut at 120 bytes falls.
                          return write_text_file(
                              dir / "cut.kml",
                              kml_document("<Placemark><Point><coordinates>1,2</coordinates>").substr(0, 120));
                      },
                      corrupted},
        HostileImport{"damaged_after_many_placemarks",
                      [](const auto& dir) {
                          std::string placemarks;
                          // Puts 2000 good placemarks ahead of the damage. The output folder must
                          // be empty all the same, so what was read before the error may not end
                          // up as a partial result.
                          for (int i = 0; i < 2000; ++i)
                              placemarks += "<Placemark><name>p</name><Point><coordinates>1,2</coordinates></Point>"
                                            "</Placemark>\n";
                          // The last Placemark is still open when the Folder closes, which makes
                          // the end tags mismatch.
                          return write_text_file(dir / "late.kml",
                                                 kml_document("<Folder>" + placemarks + "<Placemark></Folder>"));
                      },
                      corrupted},
        HostileImport{"missing_file", [](const auto& dir) { return dir / "missing.kml"; }, corrupted},
        HostileImport{
            "not_kml",
            [](const auto& dir) { return write_text_file(dir / "feed.kml", "<rss><channel><item/></channel></rss>"); },
            L"is not a KML document"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
