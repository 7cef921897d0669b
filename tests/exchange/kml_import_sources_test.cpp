// Where an import finds its placemarks: KMZ archives as other programs write
// them, network links inside them, namespaced KML; and a run that finds
// nothing to import says so.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "core/exception.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/exchange/kml_file.h"
#include "tests/exchange/kml_import_fixture.h"
#include "tests/exchange/zip_fixture.h"

namespace {

using velkor::test::kml_document;
using velkor::test::KMLImportTest;
using velkor::test::write_text_file;

// Both arguments go into the markup as they stand, so a caller has to pass a name already escaped
// for XML and a geometry that is a complete element.
std::string placemark(const std::string& name, const std::string& geometry)
{
    return "<Placemark><name>" + name + "</name>" + geometry + "</Placemark>";
}

// std::to_string writes six decimals, so 13.4 becomes "13.400000" and reads back as the same
// double. A value with more than six decimals would be rounded before the import sees it. The
// order is longitude, latitude, with no height.
std::string point(double x, double y)
{
    return "<Point><coordinates>" + std::to_string(x) + "," + std::to_string(y) + "</coordinates></Point>";
}

// The target is pasted in unescaped, which suits the plain relative paths and URLs used here; one
// holding an ampersand would have to come in escaped.
std::string network_link(const std::string& href)
{
    return "<NetworkLink><Link><href>" + href + "</href></Link></NetworkLink>";
}

// Layers of points and lines in a KMZ as GDAL's LIBKML driver writes them: a
// doc.kml of network links and a layers/NAME.kml per layer. Without the
// driver, an archive of the same shape.
void write_libkml_kmz(const std::filesystem::path& path)
{
    // GetDriverByName finds registered drivers only, so registration has to come first. Calling it
    // again in a later test does no harm.
    GDALAllRegister();
    // Whether LIBKML exists depends on how GDAL was built. The lookup gives null without it, and
    // control falls through to the hand-written archive below.
    if (auto* driver = GetGDALDriverManager()->GetDriverByName("LIBKML")) {
        // A vector dataset has no raster, hence the zero width, height and band count and the
        // unknown pixel type.
        GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        // A failing ASSERT returns from this helper alone; the calling test carries on to its own
        // checks. It is also why the helper returns void.
        ASSERT_TRUE(dataset);
        OGRSpatialReference wgs84;
        wgs84.importFromEPSG(4326);
        // EPSG:4326 defines latitude first. The traditional order makes x the longitude, so "POINT
        // (13.4 52.5)" is written as longitude 13.4, latitude 52.5, which is the order KML uses.
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        const struct {
            const char* layer;
            const char* name;
            const char* wkt;
        } rows[] = {{"places", "p1", "POINT (13.4 52.5)"},
                    {"places", "p2", "POINT (2.35 48.86)"},
                    {"roads", "r1", "LINESTRING (0 0, 1 1, 2 1)"}};
        for (const auto& row : rows) {
            // A layer is created by the first row that names it. The second "places" row finds the
            // layer of the first, so three rows give two layers.
            OGRLayer* layer = dataset->GetLayerByName(row.layer);
            if (!layer) {
                layer = dataset->CreateLayer(row.layer, &wgs84, wkbUnknown, nullptr);
                OGRFieldDefn name("Name", OFTString);
                layer->CreateField(&name);
            }
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetField("Name", row.name);
            OGRGeometry* geometry = nullptr;
            OGRGeometryFactory::createFromWkt(row.wkt, nullptr, &geometry);
            // The feature takes ownership of the geometry that createFromWkt allocated, so nothing
            // is freed here.
            feature.SetGeometryDirectly(geometry);
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
        // Leaving the branch destroys the dataset, and closing it is what completes the archive on
        // disk. The caller may open the file only after this return.
        return;
    }
    // Names and coordinates repeat those of the rows above, so the test that calls this expects
    // the same results whichever branch wrote the archive.
    velkor::test::write_zip(
        path,
        {{"doc.kml",
          kml_document("<Document id=\"root_doc\">" + network_link("layers/places.kml") +
                       network_link("layers/roads.kml") + "</Document>")},
         {"layers/places.kml",
          kml_document("<Document id=\"places\">" + placemark("p1", point(13.4, 52.5)) +
                       placemark("p2", point(2.35, 48.86)) + "</Document>")},
         {"layers/roads.kml",
          kml_document("<Document id=\"roads\">" +
                       placemark("r1", "<LineString><coordinates>0,0 1,1 2,1</coordinates></LineString>") +
                       "</Document>")}});
}

// In the fallback archive doc.kml has no placemark of its own, so p1, p2 and r1 can be found only
// by following its links. Points from one member and the line from another must land in the
// outputs of their kinds.
TEST_F(KMLImportTest, AKmzOfNetworkLinksAsLibkmlWritesItImportsEveryLayer)
{
    const auto input = in_ / "layers.kmz";
    write_libkml_kmz(input);
    run(input);
    // The extra parentheses keep the comma between "p1" and "p2" from splitting the macro's
    // arguments; the one-element vector below needs none.
    EXPECT_EQ(field_values("points", "Name"), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(field_values("lines", "Name"), std::vector<std::string>{"r1"});
    auto points = read("points");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(velkor::test::same_vertices(*points[0].geometry, "POINT (13.4 52.5)", 1e-9));
    // Unpacking must leave nothing behind in the scratch folder once the run has ended.
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
}

// The links form a cycle: doc.kml leads to sub/a.kml, which leads to sub/b.kml and back to
// doc.kml, and b.kml leads back to a.kml. Reading each member once is what ends the walk. The
// remote, escaping and dangling links add nothing and must not make the run fail.
TEST_F(KMLImportTest, NetworkLinksAreFollowedInsideTheArchiveOnlyAndEachMemberOnce)
{
    const auto input = in_ / "links.kmz";
    // The photo stands first in the archive and would not parse as XML, so the main document has
    // to be found by something other than its position.
    velkor::test::write_zip(
        input,
        {{"files/photo.jpg", "\xFF\xD8\xFF\xE0 not XML"},
         {"doc.kml",
          kml_document("<Document>" + placemark("main", point(1, 1)) + network_link("sub/a.kml") +
                       network_link("sub/a.kml") + network_link("http://example.com/remote.kml") +
                       network_link("../escape.kml") + network_link("sub/missing.kml") + "</Document>")},
         // a.kml links on relative to its own folder, and back to the main document.
         {"sub/a.kml",
          kml_document("<Folder>" + placemark("a", point(2, 2)) + network_link("b.kml") + network_link("../doc.kml") +
                       "</Folder>")},
         {"sub/b.kml", kml_document(placemark("b", point(3, 3)) + network_link("a.kml"))}});
    run(input);
    // The exact list checks order and uniqueness together: a second visit to a.kml would show up
    // as another "a". "b" is there only if "b.kml" was resolved against sub/, giving sub/b.kml.
    EXPECT_EQ(field_values("points", "Name"), (std::vector<std::string>{"main", "a", "b"}));
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
}

TEST_F(KMLImportTest, NamespacePrefixedKmlImports)
{
    // The XML declaration follows the raw string's opening parenthesis directly, because XML
    // allows nothing before it, not even a line break.
    const auto input = write_text_file(in_ / "prefixed.kml", R"(<?xml version="1.0" encoding="UTF-8"?>
<kml:kml xmlns:kml="http://www.opengis.net/kml/2.2"><kml:Document>
  <kml:Placemark><kml:name>p</kml:name><kml:Point><kml:coordinates>5,6</kml:coordinates></kml:Point></kml:Placemark>
  <kml:Placemark><kml:name>l</kml:name><kml:LineString><kml:coordinates>0,0 1,1</kml:coordinates></kml:LineString></kml:Placemark>
</kml:Document></kml:kml>)");
    run(input);
    EXPECT_EQ(field_values("points", "Name"), std::vector<std::string>{"p"});
    EXPECT_EQ(field_values("lines", "Name"), std::vector<std::string>{"l"});
}

// One input from which no feature can come. The make function receives the input folder, writes
// its file there and returns the path to import; message is a fragment looked for in the error
// text.
struct NothingCase {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path&)> make;
    bool with_extent;
    const wchar_t* message;
};

// The fixture supplies the folders, settings and run, the interface supplies GetParam. Tests of
// this class form a suite separate from the plain TEST_F ones.
class KMLImportOfNothing : public KMLImportTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(KMLImportOfNothing, SaysSoInsteadOfSucceeding)
{
    IEnvelopePtr extent(create_geometry(esriGeometryEnvelope));
    extent->PutCoords(0, 0, 10, 10);
    extent->put_SpatialReference(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326));
    // Every case passes the same extent, 0 to 10 degrees both ways, and differs in this flag. The
    // case with a point at 50,50 is the one that sets it.
    settings_.current_dataframe_only = GetParam().with_extent;
    try {
        run(GetParam().make(in_.path()), IGeometryPtr(extent).get());
        // FAIL records the failure and returns from the test. An exception of another type is not
        // caught below and reaches gtest, which reports it as a failure too.
        FAIL() << "succeeded";
    } catch (const velkor::exception& error) {
        EXPECT_NE(error.message().find(L"Nothing was imported"), std::wstring::npos);
        EXPECT_NE(error.message().find(GetParam().message), std::wstring::npos) << error.message();
    }
    // An import that ends in this error must not leave empty outputs behind.
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

// Shared by the four cases in which the extent plays no part.
const wchar_t* no_placemark = L"holds no placemark with a point, line or polygon";

// The last argument turns each case's name into a test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, KMLImportOfNothing,
    ::testing::Values(
        NothingCase{"empty_document",
                    [](const auto& dir) { return write_text_file(dir / "empty.kml", kml_document("<Document/>")); },
                    false, no_placemark},
        NothingCase{"placemarks_without_geometry",
                    [](const auto& dir) {
                        return write_text_file(dir / "bare.kml", kml_document("<Placemark><name>x</name></Placemark>"));
                    },
                    false, no_placemark},
        NothingCase{"kmz_linking_only_outside",
                    [](const auto& dir) {
                        velkor::test::write_zip(dir / "remote.kmz",
                                                {{"doc.kml", kml_document(network_link("http://example.com/a.kml"))}});
                        return dir / "remote.kmz";
                    },
                    false, no_placemark},
        NothingCase{"foreign_namespace",
                    [](const auto& dir) {
                        // The placemark is bound to another namespace, so it does not count as a
                        // KML one, and the point inside it is not imported on its own.
                        return write_text_file(dir / "other.kml",
                                               kml_document("<o:Placemark xmlns:o=\"http://example.com/o\">" +
                                                            point(1, 1) + "</o:Placemark>"));
                    },
                    false, no_placemark},
        NothingCase{"all_outside_the_extent",
                    [](const auto& dir) {
                        return write_text_file(dir / "far.kml", kml_document(placemark("far", point(50, 50))));
                    },
                    true, L"lies within the current view extent"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bad placemark stands between two good ones, which shows that the run skips it and goes on
// instead of stopping there.
TEST_F(KMLImportTest, APlacemarkWithMalformedCoordinatesIsLeftOutNamedWithItsLineAndCounted)
{
    // The hexadecimal and nan cases are texts that strtod would accept. 1e400 is too large for a
    // double and is refused as not finite, while 1e308 still fits and fails on the latitude range
    // instead.
    const struct {
        const char* coordinates;
        const wchar_t* reason;
    } cases[] = {
        {"", L"it has no coordinates"},
        {"0x10,0x10", L"\"0x10\" is not a finite number"},
        {"12abc,5", L"\"12abc\" is not a finite number"},
        {"7", L"\"7\" is not a longitude, a latitude and an optional height"},
        {"nan,1", L"\"nan\" is not a finite number"},
        {"1e400,2", L"\"1e400\" is not a finite number"},
        {"1,1e6", L"lies beyond longitude \u00B1180 or latitude \u00B190"},
        {"1,1e308", L"lies beyond longitude \u00B1180 or latitude \u00B190"},
        {"-180.000001,0", L"lies beyond longitude \u00B1180 or latitude \u00B190"},
    };
    // Each round writes bad.kml anew and must find exactly two points, so nothing from the round
    // before may add up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coordinates);
        // The bad placemark's coordinates stand on line 4 of the file.
        const auto input = write_text_file(
            in_ / "bad.kml",
            std::string("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n") + placemark("good", point(1, 1)) +
                "\n<Placemark><name>bad</name><Point>\n" + "<coordinates>" + c.coordinates +
                "</coordinates></Point></Placemark>\n" + placemark("also good", point(2, 2)) + "</Document></kml>");
        // The tracker gathers texts over all rounds. Remembering how many there were lets the loop
        // below look at this run's texts alone.
        const std::size_t earlier = tracker_.texts().size();
        run(input);
        const auto points = read("points");
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0].name, L"good");
        EXPECT_EQ(points[1].name, L"also good");
        std::vector<std::wstring> warnings;
        const auto& texts = tracker_.texts();
        for (std::size_t i = earlier; i < texts.size(); ++i)
            if (texts[i].kind == velkor::HeadlessProgressTracker::TextKind::warning)
                warnings.push_back(texts[i].text);
        ASSERT_EQ(warnings.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks how the warning
        // begins, including the singular form for one placemark.
        EXPECT_EQ(warnings[0].rfind(L"1 placemark was not imported", 0), 0u)
            << std::string(warnings[0].begin(), warnings[0].end());
        EXPECT_NE(warnings[0].find(L"\"bad\" (line 4): "), std::wstring::npos)
            << std::string(warnings[0].begin(), warnings[0].end());
        EXPECT_NE(warnings[0].find(c.reason), std::wstring::npos)
            << std::string(warnings[0].begin(), warnings[0].end());
    }
}

// Both placemarks are malformed, one with a lone number and one with empty coordinates, so no
// feature remains. The reason then comes in the exception, with the count in the plural, where a
// partly successful run gives a warning.
TEST_F(KMLImportTest, AFileOfMalformedPlacemarksOnlyImportsNothingAndSaysWhy)
{
    const auto input = write_text_file(in_ / "bad.kml",
                                       kml_document("<Placemark><name>a</name><Point><coordinates>7</coordinates>"
                                                    "</Point></Placemark><Placemark><name>b</name><Point>"
                                                    "<coordinates></coordinates></Point></Placemark>"));
    try {
        run(input);
        // ADD_FAILURE does not return, unlike FAIL, so the check of the output folder below still
        // runs.
        ADD_FAILURE() << "imported";
    } catch (const velkor::exception& error) {
        EXPECT_NE(error.message().find(L"2 placemarks were not imported"), std::wstring::npos)
            << std::string(error.message().begin(), error.message().end());
    }
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

}  // namespace
