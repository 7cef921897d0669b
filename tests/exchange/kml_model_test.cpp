/*
 * Checks how KML text turns into a tree of objects and how that tree is written out again. The
 * fixture writes a text to a temporary file, reads it into one shared root and hands back the root
 * or its first placemark, which the tests cast to the concrete types they expect. Because the root
 * is reused, what an earlier read returned may be gone after the next one, so checks on it have to
 * come first. The last test sends a tree through the XML writer and reads the saved file into a
 * second root.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/exception.h"
#include "exchange/dom_xml_writer.h"
#include "exchange/kml_container.h"
#include "exchange/kml_network_link.h"
#include "exchange/kml_values.h"
#include "exchange/kml_placemark.h"
#include "exchange/xml_reader.h"
#include "platform/com/path_text.h"
#include "tests/exchange/kml_file.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::test::kml_document;
using velkor::test::write_text_file;

// Casts to a reference are used throughout, so an object of the wrong type throws std::bad_cast
// and fails the test instead of going on with a null pointer.
class KMLModel : public ::testing::Test {
protected:
    // The root read from a file holding the text.
    KMLRootDocument& read(const std::string& text)
    {
        XMLReader reader;
        reader.open(com::path_text(write_text_file(dir_ / "in.kml", text)));
        // Without this the children of an earlier read would pile up. It empties the children but
        // keeps the root's own fields such as the name, so a test that reads several texts should
        // not rely on those.
        root_.clear();
        root_.read(reader);
        return root_;
    }

    // The first placemark of a document holding one.
    const KMLPlacemark& placemark(const std::string& content)
    {
        auto& root = read(kml_document("<Placemark>" + content + "</Placemark>"));
        // EXPECT is used since ASSERT cannot return from a function with a result. If there is no
        // child, at(0) below throws.
        EXPECT_EQ(root.children.size(), 1u);
        return dynamic_cast<const KMLPlacemark&>(*root.children.at(0));
    }

    velkor::test::TempDir dir_;
    KMLRootDocument root_;
};

// One coordinates text with both readings of it: line holds the tuples a LineString keeps, point
// the single one a Point keeps.
struct CoordinatesCase {
    const char* text;
    std::vector<KMLCoordinate> line;
    KMLCoordinate point;
};

TEST_F(KMLModel, CoordinateTuplesReadAsTheFileGivesThem)
{
    // A height left out reads as 0. Blanks beside a comma do not end a tuple, so "1, 2 3 ,4" is
    // two tuples, not four. The limits of 180 and 90 degrees are themselves allowed, and a height
    // may be as large as 1e308.
    const CoordinatesCase cases[] = {
        {"1.5,2.5", {{1.5, 2.5, 0}}, {1.5, 2.5, 0}},
        {"1,2 3,4 5,6", {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}}, {1, 2, 0}},
        {"1,2,3 4,5,6", {{1, 2, 3}, {4, 5, 6}}, {1, 2, 3}},
        {"\n   -122.08,37.42,10\n\t\t-122.09,37.43,11  \n",
         {{-122.08, 37.42, 10}, {-122.09, 37.43, 11}},
         {-122.08, 37.42, 10}},
        {"1, 2 3 ,4", {{1, 2, 0}, {3, 4, 0}}, {1, 2, 0}},
        {"1e2,-2.5E-1", {{100, -0.25, 0}}, {100, -0.25, 0}},
        {"-180,-90,1e308 180,90", {{-180, -90, 1e308}, {180, 90, 0}}, {-180, -90, 1e308}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto& line = placemark(std::string("<LineString><coordinates>") + c.text + "</coordinates></LineString>");
        // Compares doubles exactly, with no tolerance: reading must give the nearest double, the
        // same one the compiler takes for the literal.
        EXPECT_EQ(dynamic_cast<const KMLLineString&>(*line.geometry).coordinates, c.line);
        EXPECT_EQ(line.geometry->refusal, L"");
        // This call reads a new file into the shared root, so the line placemark must not be used
        // from here on.
        const auto& point = placemark(std::string("<Point><coordinates>") + c.text + "</coordinates></Point>");
        // A Point takes the first tuple and leaves the rest, so "1,2 3,4 5,6" gives 1,2.
        EXPECT_EQ(dynamic_cast<const KMLPoint&>(*point.geometry).coordinates, c.point);
        EXPECT_TRUE(dynamic_cast<const KMLPoint&>(*point.geometry).has_coordinates);
    }
    // A point without coordinates stays at zero, and says so.
    const auto& bare = dynamic_cast<const KMLPoint&>(*placemark("<Point/>").geometry);
    EXPECT_EQ(bare.coordinates, KMLCoordinate{});
    // The flag is what tells a point without coordinates from one that really lies at 0,0.
    EXPECT_FALSE(bare.has_coordinates);
}

TEST_F(KMLModel, CoordinatesAreReadWholeAndMalformedOnesAreRefusedWithTheirLine)
{
    // Numbers longer than a small fixed buffer would hold. Cut short, the first would read as 0
    // instead of 1e-101. The second, with 300 nines, rounds to exactly -180 and so still lies
    // within the limit.
    const struct {
        std::string text;
        KMLCoordinate point;
    } whole[] = {
        {"0." + std::string(100, '0') + "1,2", {1e-101, 2, 0}},
        {"-179." + std::string(300, '9') + ",89.5", {-180, 89.5, 0}},
    };
    for (const auto& c : whole) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const auto& point = placemark("<Point><coordinates>" + c.text + "</coordinates></Point>");
        EXPECT_EQ(dynamic_cast<const KMLPoint&>(*point.geometry).coordinates, c.point);
    }
    // What the export once wrote for 1e308 with six decimals: 309 digits.
    const std::string huge = velkor::kml::fixed_bytes(1e308);
    // 1e308 has 309 digits before the decimal point, so the text must be longer than that once the
    // fraction is added. It is a finite number, which is why it is refused for its range below.
    ASSERT_GT(huge.size(), 309u);
    // The reason depends on which check fails first. "1,2," ends in an empty number and is not
    // finite, while "1,2,3,4" has four good numbers and fails on their count. 1e-400 is too small
    // for a double and is refused like an overflow. In "1,2 7 3,4" the lone 7 condemns its valid
    // neighbours too.
    const struct {
        std::string text;
        const wchar_t* reason;
    } refused[] = {
        {"nan,1", L"is not a finite number"},     {"1,NaN", L"is not a finite number"},
        {"inf,1", L"is not a finite number"},     {"1,2,-Infinity", L"is not a finite number"},
        {"1e400,2", L"is not a finite number"},   {"1,-1e309", L"is not a finite number"},
        {"1e-400,1", L"is not a finite number"},  {"1" + std::string(400, '0') + ",1", L"is not a finite number"},
        {"0x10,0x10", L"is not a finite number"}, {"12abc,5", L"is not a finite number"},
        {"x,y", L"is not a finite number"},       {"1,2 7 3,4", L"is not a longitude, a latitude"},
        {"7", L"is not a longitude, a latitude"}, {"1,2,3,4", L"is not a longitude, a latitude"},
        {"1,2,", L"is not a finite number"},      {"", L"it has no coordinates"},
        {"  \n ", L"it has no coordinates"},      {"1,1e6", L"latitude \u00B190"},
        {"1,1e308", L"latitude \u00B190"},        {"180.5,0", L"longitude \u00B1180"},
        {huge + ",1", L"longitude \u00B1180"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text.substr(0, 60));
        // Both elements must refuse the same texts for the same reasons, so each case runs once as
        // a Point and once as a LineString.
        for (const char* element : {"Point", "LineString"}) {
            // The coordinates on the third line of the placemark.
            const auto& read = placemark(std::string("<name>p</name>\n<") + element + ">\n<coordinates>" + c.text +
                                         "</coordinates></" + element + ">");
            const KMLGeometry& geometry = *read.geometry;
            EXPECT_NE(geometry.refusal.find(c.reason), std::wstring::npos)
                << std::string(geometry.refusal.begin(), geometry.refusal.end());
            // The geometry's own line is that of its start tag. The coordinates begin one line
            // further down, and the refusal has to point there.
            EXPECT_EQ(geometry.refusal_line, geometry.line + 1);
            // A refused LineString keeps none of its tuples, not even those read before the bad
            // one, so no shortened line can pass for the real one.
            if (auto* line = dynamic_cast<const KMLLineString*>(&geometry))
                EXPECT_TRUE(line->coordinates.empty());
            else
                EXPECT_FALSE(dynamic_cast<const KMLPoint&>(geometry).has_coordinates);
        }
    }
}

// The same placemark is spelled with different prefixes and namespaces. What counts is the
// namespace a prefix is bound to, not the prefix itself: "k" and "kml" work alike, while a foreign
// or undeclared one hides the element. A hidden element is passed over without an error.
TEST_F(KMLModel, ElementsAreKnownByNamespaceAndLocalName)
{
    const struct {
        const char* name;
        std::string text;
        std::size_t placemarks;
    } cases[] = {
        {"prefixed", R"(<kml:kml xmlns:kml="http://www.opengis.net/kml/2.2"><kml:Document><kml:Placemark>
            <kml:name>a</kml:name><kml:Point><kml:coordinates>1,2</kml:coordinates></kml:Point></kml:Placemark>
            </kml:Document></kml:kml>)",
         1},
        {"default_namespace",
         kml_document("<Placemark><name>a</name><Point><coordinates>1,2</coordinates></Point></Placemark>"), 1},
        {"older_namespace", R"(<k:kml xmlns:k="http://earth.google.com/kml/2.1"><k:Placemark><k:name>a</k:name>
            <k:Point><k:coordinates>1,2</k:coordinates></k:Point></k:Placemark></k:kml>)",
         1},
        {"prefix_declared_below_the_root",
         R"(<kml xmlns="http://www.opengis.net/kml/2.2"><k:Document xmlns:k="http://www.opengis.net/kml/2.2">
            <k:Placemark><k:name>a</k:name><Point><k:coordinates>1,2</k:coordinates></Point></k:Placemark></k:Document></kml>)",
         1},
        {"foreign_prefix",
         kml_document(R"(<x:Placemark xmlns:x="http://example.com/other"><x:name>a</x:name></x:Placemark>)"), 0},
        {"foreign_default", kml_document(R"(<Placemark xmlns="http://example.com/other"><name>a</name></Placemark>)"),
         0},
        {"unbound_prefix", "<kml><p:Placemark><p:name>a</p:name></p:Placemark></kml>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& root = read(c.text);
        std::size_t placemarks = 0;
        // The lambda calls itself, which it can do through a std::function declared beforehand but
        // not through an auto variable still being initialized.
        std::function<void(const KMLContainer&)> count = [&](const KMLContainer& container) {
            for (const auto& child : container.children) {
                // The pointer form of the cast gives null for other types, so it can be used to
                // tell placemarks from containers.
                if (auto* p = dynamic_cast<const KMLPlacemark*>(child.get())) {
                    ++placemarks;
                    EXPECT_EQ(p->name, L"a");
                    // ASSERT returns from this call of the lambda alone, which is enough to keep
                    // the line below from dereferencing null.
                    ASSERT_TRUE(p->geometry);
                    EXPECT_EQ(dynamic_cast<const KMLPoint&>(*p->geometry).coordinates, (KMLCoordinate{1, 2, 0}));
                } else if (auto* inner = dynamic_cast<const KMLContainer*>(child.get())) {
                    count(*inner);
                }
            }
        };
        count(root);
        EXPECT_EQ(placemarks, c.placemarks);
    }
}

// The target is read from a Link element and equally from the older Url. It is kept as written,
// and nothing is fetched or resolved while reading.
TEST_F(KMLModel, NetworkLinksKeepTheirTarget)
{
    auto& root = read(kml_document(R"(<Document><NetworkLink><name>l</name><Link><href>layers/a.kml</href></Link>
        <Placemark><name>not a child of a link</name></Placemark></NetworkLink>
        <NetworkLink><Url><href>b.kml</href></Url></NetworkLink></Document>)"));
    const auto& document = dynamic_cast<const KMLDocument&>(*root.children.at(0));
    // Two children means the placemark written inside the first link was not moved up into the
    // document; the check further down shows it is not kept in the link either.
    ASSERT_EQ(document.children.size(), 2u);
    const auto& first = dynamic_cast<const KMLNetworkLink&>(*document.children[0]);
    EXPECT_EQ(first.name, L"l");
    EXPECT_EQ(first.href, L"layers/a.kml");
    EXPECT_TRUE(first.children.empty());
    EXPECT_EQ(dynamic_cast<const KMLNetworkLink&>(*document.children[1]).href, L"b.kml");
}

TEST_F(KMLModel, SimpleValuesFollowTheirElements)
{
    // Repeated, unknown and misplaced elements are mixed in on purpose, to fix which value wins.
    const auto& p = placemark(
        "<name>first</name><name></name><description><![CDATA[<b>bold</b> & more]]></description>"
        "<visibility>true</visibility><open>0</open><Snippet>s</Snippet><styleUrl>#style1</styleUrl>"
        "<unknown><name>inner</name></unknown>"
        "<Point><extrude>1</extrude><altitudeMode>clampToGround</altitudeMode><coordinates>1,2</coordinates></Point>"
        "<LineString><tessellate>1</tessellate><altitudeMode>absolute</altitudeMode>"
        "<coordinates>1,2 3,4</coordinates><coordinates>5,6</coordinates></LineString><angle>45</angle>");
    // The second, empty name replaces "first". The name inside the unknown element is not taken
    // for the placemark's own.
    EXPECT_EQ(p.name, L"");
    EXPECT_EQ(p.description, L"<b>bold</b> & more");
    EXPECT_TRUE(p.visibility);
    EXPECT_FALSE(p.open);
    EXPECT_EQ(p.snippet, L"s");
    EXPECT_EQ(p.style_url, L"#style1");
    EXPECT_EQ(p.angle, 45);
    // Of two geometries in one placemark the later one stays, so the cast to a line string
    // succeeds although a Point came first.
    const auto& line = dynamic_cast<const KMLLineString&>(*p.geometry);
    EXPECT_TRUE(line.tessellate);
    // The extrude of 1 belonged to the Point and must not carry over to the line that replaced it.
    EXPECT_FALSE(line.extrude);
    EXPECT_EQ(line.altitude_mode, kmlAbsolute);
    // A second coordinates element adds to the first: two tuples and one more make three.
    EXPECT_EQ(line.coordinates.size(), 3u);

    const auto& hidden = placemark("<visibility>false</visibility><visibility/>");
    // An empty visibility element leaves the earlier false in place, whereas an empty name clears
    // the text.
    EXPECT_FALSE(hidden.visibility);
}

TEST_F(KMLModel, ContainersNestAsTheFileNestsThem)
{
    auto& root = read(kml_document(R"(
      <Document id="d"><name>doc</name>
        <Style id="s"><LineStyle><color>80ff</color><width>2.5</width></LineStyle>
          <PolyStyle><fill>0</fill></PolyStyle>
          <IconStyle><hotSpot x="0.25" y=""/><Icon><href>pin.png</href></Icon></IconStyle></Style>
        <StyleMap id="m"><Pair><key>highlight</key><styleUrl>#h</styleUrl></Pair>
          <Pair><key>other</key><styleUrl>#n</styleUrl></Pair><Pair><key>normal</key></Pair></StyleMap>
        <Folder><name>outer</name>
          <Style id="ignored"/>
          <Folder><name>inner</name><Placemark><name>deep</name></Placemark></Folder>
          <Placemark><name>shallow</name></Placemark>
        </Folder>
        <Placemark><name>top</name></Placemark>
      </Document>)"));
    ASSERT_EQ(root.children.size(), 1u);
    const auto& document = dynamic_cast<const KMLDocument&>(*root.children[0]);
    EXPECT_EQ(document.id, L"d");
    EXPECT_EQ(document.name, L"doc");
    // The document's Style and StyleMap. The Style with the id "ignored" stands in a folder and
    // does not turn up here.
    ASSERT_EQ(document.styles.size(), 2u);
    const auto& style = dynamic_cast<const KMLStyle&>(*document.styles[0]);
    // The file gives just "80ff". The digits present fill the value from the left and the missing
    // four count as F.
    EXPECT_EQ(style.line_style->color, 0x80FFFFFFu);
    EXPECT_EQ(style.line_style->width, 2.5);
    EXPECT_FALSE(style.poly_style->fill);
    EXPECT_EQ(style.icon_style->hotspot_x, 0.25);
    // The empty y attribute leaves 0.5, while x takes the 0.25 from the file.
    EXPECT_EQ(style.icon_style->hotspot_y, 0.5);
    EXPECT_EQ(style.icon_style->href, L"pin.png");
    // Slot 0 is for the normal state and slot 1 for the highlight, whatever their order in the
    // file. The pair with the key "other" puts #n into slot 0, and the later normal pair has no
    // styleUrl and leaves it there.
    EXPECT_EQ(dynamic_cast<const KMLStyleMap&>(*document.styles[1]).style_urls,
              (std::vector<std::wstring>{L"#n", L"#h"}));

    // Styles are kept apart from the children, so the Folder and the Placemark are numbers 0 and
    // 1.
    ASSERT_EQ(document.children.size(), 2u);
    const auto& outer = dynamic_cast<const KMLFolder&>(*document.children[0]);
    EXPECT_EQ(outer.name, L"outer");
    ASSERT_EQ(outer.children.size(), 2u);
    const auto& inner = dynamic_cast<const KMLFolder&>(*outer.children[0]);
    EXPECT_EQ(inner.children.at(0)->name, L"deep");
    EXPECT_EQ(outer.children[1]->name, L"shallow");
    EXPECT_EQ(document.children[1]->name, L"top");
}

TEST_F(KMLModel, PolygonsAndMultiGeometries)
{
    const auto& p = placemark(R"(<MultiGeometry>
        <Point><coordinates>1,1</coordinates></Point>
        <Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 4,0 4,4 0,4 0,0</coordinates></LinearRing></outerBoundaryIs>
          <innerBoundaryIs><LinearRing><coordinates>1,1 2,1 2,2 1,1</coordinates></LinearRing></innerBoundaryIs>
          <innerBoundaryIs><LinearRing><coordinates>3,3 3.5,3 3.5,3.5 3,3</coordinates></LinearRing></innerBoundaryIs>
        </Polygon>
        <MultiGeometry><LineString><coordinates>0,0 1,1</coordinates></LineString></MultiGeometry>
      </MultiGeometry>)");
    const auto& multi = dynamic_cast<const KMLMultiGeometry&>(*p.geometry);
    // The inner MultiGeometry counts as one entry and keeps its line to itself; nesting is not
    // flattened.
    ASSERT_EQ(multi.geometries.size(), 3u);
    const auto& polygon = dynamic_cast<const KMLPolygon&>(*multi.geometries[1]);
    // The closing vertex is kept, so a square has five coordinates.
    EXPECT_EQ(polygon.outer_boundary.coordinates.size(), 5u);
    ASSERT_EQ(polygon.inner_boundaries.size(), 2u);
    EXPECT_EQ(polygon.inner_boundaries[1]->coordinates.front(), (KMLCoordinate{3, 3, 0}));
    EXPECT_EQ(dynamic_cast<const KMLMultiGeometry&>(*multi.geometries[2]).geometries.size(), 1u);
}

TEST_F(KMLModel, RootAttributesAndClearKeepTheRootsOwnFields)
{
    // The attribute sets one flag to false. The checks on objallways and lblscale show the values
    // a root has when the file does not mention them.
    auto& root = read("<kml lblallways=\"0\"><name>n</name><Placemark/></kml>");
    EXPECT_FALSE(root.lblallways);
    EXPECT_TRUE(root.objallways);
    EXPECT_EQ(root.lblscale, 10000);
    EXPECT_EQ(root.name, L"n");
    // Copies the shared pointer, so the child has two owners until clear drops the container's
    // share and the count falls to 1.
    auto kept = root.children.at(0);
    root.clear();
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.name, L"n");
    EXPECT_EQ(kept.use_count(), 1) << "a child held elsewhere outlives the container's clear";
}

TEST_F(KMLModel, WritesWhatItReadsBack)
{
    const std::string text = kml_document(R"(
      <Document><name>d</name>
        <Style id="s"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>
        <Folder><name>f</name><visibility>0</visibility>
          <Placemark><name>p &amp; q</name><description>d</description>
            <Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1 0,0</coordinates></LinearRing></outerBoundaryIs>
              <innerBoundaryIs><LinearRing><coordinates>0.1,0.1 0.2,0.1 0.2,0.2 0.1,0.1</coordinates></LinearRing></innerBoundaryIs></Polygon>
          </Placemark>
          <Placemark><Point><coordinates>1,2,7</coordinates></Point><angle>3</angle></Placemark>
        </Folder>
      </Document>)");
    read(text);
    xml::Document written;
    // The writer fills the document it was given, so that document must outlive it and can be
    // saved once root_.write has returned.
    DomXMLWriter writer(written);
    root_.write(writer, nullptr);
    const auto out = dir_ / "out.kml";
    ASSERT_TRUE(written.save_file(out));

    const std::string saved = written.to_text();
    // Coordinates are written with six decimals, height included.
    EXPECT_NE(saved.find("<coordinates>1.000000,2.000000,7.000000</coordinates>"), std::string::npos);
    EXPECT_NE(saved.find("<tessellate>1</tessellate>"), std::string::npos);
    // Extrude is left out when it is not set, whereas the tessellate of 1 above is written.
    EXPECT_EQ(saved.find("<extrude>"), std::string::npos);
    EXPECT_NE(saved.find("lblscale=\"10000\""), std::string::npos);

    // A fresh root ensures that what is checked below comes from the saved file and not from the
    // tree that was written.
    KMLRootDocument again;
    XMLReader reader;
    reader.open(com::path_text(out));
    again.read(reader);
    // The Style is not among the children, so the Folder is the document's first child although it
    // comes second in the file.
    const auto& folder =
        dynamic_cast<const KMLFolder&>(*dynamic_cast<const KMLDocument&>(*again.children.at(0)).children.at(0));
    EXPECT_FALSE(folder.visibility);
    const auto& first = dynamic_cast<const KMLPlacemark&>(*folder.children.at(0));
    // The ampersand was decoded on reading, so the writer has to escape it again or the saved file
    // would not parse.
    EXPECT_EQ(first.name, L"p & q");
    EXPECT_EQ(dynamic_cast<const KMLPolygon&>(*first.geometry).inner_boundaries.size(), 1u);
    const auto& second = dynamic_cast<const KMLPlacemark&>(*folder.children.at(1));
    // The height of 7 must survive the round trip along with the position.
    EXPECT_EQ(dynamic_cast<const KMLPoint&>(*second.geometry).coordinates, (KMLCoordinate{1, 2, 7}));
    EXPECT_EQ(second.angle, 3);
}

}  // namespace
