// The map window over layers of other coordinate systems than the map's:
// moving their features, zooming to them, drawing a world in a projection,
// and what the window keeps or forgets as its surroundings change.
#include "platform/framework/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/display_transformation.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/com/path_text.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/editor.h"
#include "platform/framework/layer_properties.h"
#include "platform/framework/map_canvas.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/framework/desktop_window_fixture.h"
#include "tests/support/corpus.h"

namespace framework::test {
namespace {

namespace fs = std::filesystem;

struct LonLat {
    double lon;
    double lat;
};

// A ring of longitudes and latitudes (longitudes may run past 180), its
// sides cut into 8 pieces each.
struct Area {
    const char* name;
    std::vector<LonLat> corners;
};

// Kansas, roughly; a hull of islands across the 180th meridian; a block of
// Asia across 84 degrees east, where the Albers projection of the United
// States cuts the world.
const Area kansas{"Kansas", {{-102.0, 37}, {-102.0, 40}, {-94.6, 40}, {-94.6, 37}}};
const Area islands{"Islands", {{170, 51}, {170, 55}, {190, 55}, {190, 51}}};
const Area asia{"Asia", {{80, 20}, {80, 40}, {90, 40}, {90, 20}}};
const Area europe{"Europe", {{0, 45}, {0, 55}, {20, 55}, {20, 45}}};

std::unique_ptr<OGRSpatialReference> system_of(int epsg)
{
    auto reference = std::make_unique<OGRSpatialReference>();
    reference->importFromEPSG(epsg);
    reference->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return reference;
}

// Points of longitude and latitude in the system of the code, and back.
void project(int from, int to, std::vector<double>& x, std::vector<double>& y)
{
    auto source = system_of(from), target = system_of(to);
    std::unique_ptr<OGRCoordinateTransformation> transform(
        OGRCreateCoordinateTransformation(source.get(), target.get()));
    ASSERT_TRUE(transform);
    ASSERT_TRUE(transform->Transform(x.size(), x.data(), y.data()));
}

OGRPolygon ring_in(const Area& area, int epsg)
{
    std::vector<double> x, y;
    const auto& c = area.corners;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const LonLat a = c[i], b = c[(i + 1) % c.size()];
        for (int step = 0; step < 8; ++step) {
            double lon = a.lon + (b.lon - a.lon) * step / 8;
            x.push_back(lon > 180 ? lon - 360 : lon);
            y.push_back(a.lat + (b.lat - a.lat) * step / 8);
        }
    }
    x.push_back(x.front());
    y.push_back(y.front());
    if (epsg != 4326)
        project(4326, epsg, x, y);
    OGRLinearRing ring;
    for (std::size_t i = 0; i < x.size(); ++i)
        ring.addPoint(x[i], y[i]);
    OGRPolygon polygon;
    polygon.addRing(&ring);
    return polygon;
}

// A shapefile or GeoPackage class of the areas in the system of the code.
void write_areas(const fs::path& path, const char* driver, int epsg, const std::vector<Area>& areas)
{
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(
        GetGDALDriverManager()->GetDriverByName(driver)->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    auto reference = system_of(epsg);
    OGRLayer* layer = dataset->CreateLayer(path.stem().c_str(), reference.get(), wkbPolygon, nullptr);
    ASSERT_TRUE(layer);
    OGRFieldDefn name("NAME", OFTString);
    layer->CreateField(&name);
    for (const Area& area : areas) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("NAME", area.name);
        OGRPolygon polygon = ring_in(area, epsg);
        feature.SetGeometry(&polygon);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

// The envelope of the named feature as GDAL reads it from the file.
OGREnvelope stored_envelope(const fs::path& path, const char* name)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    OGREnvelope envelope;
    if (!dataset)
        return envelope;
    OGRLayer* layer = dataset->GetLayer(0);
    for (auto& feature : *layer)
        if (std::string(feature->GetFieldAsString("NAME")) == name)
            feature->GetGeometryRef()->getEnvelope(&envelope);
    return envelope;
}

// The vertices of the named feature as GDAL reads them, in the file's system.
std::vector<std::pair<double, double>> stored_vertices(const fs::path& path, const char* name)
{
    std::vector<std::pair<double, double>> vertices;
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset)
        return vertices;
    for (auto& feature : *dataset->GetLayer(0)) {
        if (std::string(feature->GetFieldAsString("NAME")) != name)
            continue;
        const OGRLinearRing* ring = feature->GetGeometryRef()->toPolygon()->getExteriorRing();
        for (int i = 0; i < ring->getNumPoints(); ++i)
            vertices.emplace_back(ring->getX(i), ring->getY(i));
    }
    return vertices;
}

class DesktopMapSystemsTest : public DesktopWindowTest {
protected:
    // The map's system comes from its first layer: the world in WGS 84.
    void SetUp() override
    {
        DesktopWindowTest::SetUp();
        write_areas(dir_ / "world.gpkg", "GPKG", 4326, {europe, asia});
        world_ = dir_ / "world.gpkg" / "world";
    }

    QPoint device_point(MainWindow& window, double x, double y)
    {
        const carto::ViewTransform view = window.canvas()->navigation()->view();
        return {int(std::lround(view.device_x(x))), int(std::lround(view.device_y(y)))};
    }

    // Whether the map's picture shows something other than the white
    // background at the map point.
    bool drawn_at(MainWindow& window, double x, double y)
    {
        window.settle();
        const QImage& picture = window.canvas()->picture();
        const QPoint at = device_point(window, x, y);
        if (!picture.rect().contains(at))
            return false;
        return picture.pixelColor(at) != QColor(Qt::white);
    }

    void zoom_to(MainWindow& window, const std::wstring& layer)
    {
        window.contents()->select_layer(layer_named(window.focus_map(), layer));
        press(window, ids::zoom_to_layer);
        window.settle();
    }

    carto::MapRect shown(MainWindow& window) { return window.canvas()->navigation()->view().visible(); }

    void save_picture(MainWindow& window, const char* name)
    {
        window.settle();
        EXPECT_TRUE(window.grab().save(QString::fromStdString((screenshot_folder() / name).string())));
    }

    fs::path world_;
};

// A feature of a layer in another system moves by the drag as the map shows
// it: each vertex goes down by the dragged degrees, and the file holds the
// moved shape in its own system.
TEST_F(DesktopMapSystemsTest, AFeatureOfALayerInAnotherSystemMovesAsDraggedOnTheMap)
{
    const struct {
        int epsg;
        const char* driver;
        const char* file;
    } layers[] = {{5070, "ESRI Shapefile", "hulls.shp"}, {3857, "GPKG", "hulls.gpkg"}};
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.epsg);
        const fs::path file = dir_ / layer.file;
        write_areas(file, layer.driver, layer.epsg, {kansas});
        const fs::path dataset = std::string(layer.driver) == "GPKG" ? file / "hulls" : file;
        auto window = make_window();
        ASSERT_TRUE(window->add_data({com::path_text(world_), com::path_text(dataset)}).empty());
        window->settle();
        ILayerPtr hulls = layer_named(window->focus_map(), L"hulls");
        ASSERT_TRUE(hulls);
        const auto original = stored_vertices(file, "Kansas");
        ASSERT_EQ(original.size(), 33u);
        ASSERT_TRUE(window->start_editing(hulls));
        window->canvas()->navigation()->select_by_map_rectangle({-99, 38, -98, 39}, esriSelectionResultNew);
        ASSERT_EQ(IFeatureSelectionPtr(hulls)->SelectionSet()->Count(), 1);
        ASSERT_TRUE(drawn_at(*window, -98, 38.5));
        ASSERT_FALSE(drawn_at(*window, -98, 28.5)) << "nothing drawn where it goes";

        // The drag goes 10 degrees down, in whole pixels.
        press(*window, ids::move_features);
        const double per_pixel = window->canvas()->navigation()->view().resolution();
        const int pixels = int(std::lround(10 / per_pixel));
        const double degrees = pixels * per_pixel;
        const QPoint from = device_point(*window, -98, 38.5);
        drag(*window, from, from + QPoint(0, pixels));
        EXPECT_TRUE(drawn_at(*window, -98, 38.5 - degrees)) << "shown where it went";
        EXPECT_FALSE(drawn_at(*window, -98, 38.6)) << "and no longer where it was";
        save_picture(*window, ("velkormap_moved_in_" + std::to_string(layer.epsg) + ".png").c_str());

        // Every vertex of the file: back to degrees, the drag, and into the file's system.
        std::vector<double> x, y;
        for (const auto& [vx, vy] : original)
            x.push_back(vx), y.push_back(vy);
        project(layer.epsg, 4326, x, y);
        for (double& lat : y)
            lat -= degrees;
        project(4326, layer.epsg, x, y);
        OGREnvelope expected;
        for (std::size_t i = 0; i < x.size(); ++i)
            expected.Merge(x[i], y[i]);

        {
            ui::scripted_answers script;
            script.push(id_yes);
            ASSERT_TRUE(window->stop_editing());
        }
        const OGREnvelope saved = stored_envelope(file, "Kansas");
        EXPECT_NEAR(saved.MinX, expected.MinX, 0.01);
        EXPECT_NEAR(saved.MinY, expected.MinY, 0.01);
        EXPECT_NEAR(saved.MaxX, expected.MaxX, 0.01);
        EXPECT_NEAR(saved.MaxY, expected.MaxY, 0.01);
        close_without_saving(*window);
    }
}

// Zoom To Layer and Full Extent show the whole of a layer in another
// system, also one across the 180th meridian, in a geographic map and in a
// projected one.
TEST_F(DesktopMapSystemsTest, ZoomToLayerAndFullExtentShowLayersOfOtherSystemsWhole)
{
    write_areas(dir_ / "hulls.shp", "ESRI Shapefile", 5070, {kansas, islands});
    write_areas(dir_ / "kansas.shp", "ESRI Shapefile", 5070, {kansas});
    const struct {
        std::vector<fs::path> data;  // the first sets the map's system
        std::wstring layer;
        // Points of the layer (longitude, latitude) that must show.
        std::vector<LonLat> whole;
        // Points of a geographic map where nothing draws: the islands lie
        // at both edges of the world, not across it.
        std::vector<LonLat> empty;
    } cases[] = {
        {{world_, dir_ / "hulls.shp"},
         L"hulls",
         {{-102.0, 37}, {-94.6, 40}, {170, 51}, {-170, 55}, {179.9, 53}},
         {{-50, 53}, {120, 53}}},
        {{world_, dir_ / "kansas.shp"}, L"kansas", {{-102.0, 37}, {-94.6, 40}, {-102.0, 40}, {-94.6, 37}}, {}},
        {{dir_ / "kansas.shp", world_}, L"world", {{0, 45}, {20, 55}, {80, 20}, {90, 40}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data.front() << " " << QString::fromStdWString(c.layer).toStdString());
        auto window = make_window();
        std::vector<std::wstring> paths;
        for (const auto& path : c.data)
            paths.push_back(com::path_text(path));
        ASSERT_TRUE(window->add_data(paths).empty());
        const int map_epsg = c.data.front() == world_ ? 4326 : 5070;
        std::vector<double> x, y;
        for (const LonLat& p : c.whole)
            x.push_back(p.lon), y.push_back(p.lat);
        if (map_epsg != 4326)
            project(4326, map_epsg, x, y);
        auto shows_all = [&](const carto::MapRect& r) {
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!(r.xmin <= x[i] && x[i] <= r.xmax && r.ymin <= y[i] && y[i] <= r.ymax))
                    return false;
            return true;
        };
        window->canvas()->navigation()->zoom_to({x[0] - 1e-3, y[0] - 1e-3, x[0] + 1e-3, y[0] + 1e-3});
        ASSERT_FALSE(shows_all(shown(*window)));
        zoom_to(*window, c.layer);
        EXPECT_TRUE(shows_all(shown(*window))) << "Zoom To Layer";
        window->canvas()->navigation()->zoom_to({x[0] - 1e-3, y[0] - 1e-3, x[0] + 1e-3, y[0] + 1e-3});
        press(*window, ids::full_extent);
        EXPECT_TRUE(shows_all(shown(*window))) << "Full Extent";
        for (const LonLat& p : c.empty)
            EXPECT_FALSE(drawn_at(*window, p.lon, p.lat)) << p.lon << " " << p.lat;
        if (!c.empty.empty()) {
            EXPECT_TRUE(drawn_at(*window, 175, 53));
            EXPECT_TRUE(drawn_at(*window, -175, 53));
            save_picture(*window, "velkormap_across_the_180th_meridian.png");
        }
        close_without_saving(*window);
    }
}

// A world layer in Mollweide in a map of longitudes and latitudes: a shape
// with vertices a hair beyond the projection's edge draws without them
// instead of not at all; one wholly beyond it is left out.
TEST_F(DesktopMapSystemsTest, AShapeReachingBeyondTheProjectionsEdgeDrawsWhatCanBeShown)
{
    const fs::path path = dir_ / "mollweide.shp";
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> dataset(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")
                                                 ->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(dataset);
        OGRSpatialReference mollweide;
        ASSERT_EQ(mollweide.SetFromUserInput("ESRI:54009"), OGRERR_NONE);
        OGRLayer* layer = dataset->CreateLayer("mollweide", &mollweide, wkbPolygon, nullptr);
        OGRFieldDefn name("NAME", OFTString);
        layer->CreateField(&name);
        // The edge of the world lies at x = 18040095.7 on the equator.
        const std::pair<const char*, const char*> shapes[] = {
            {"Edge", "POLYGON((16000000 -1000000,17900000 -1000000,18050000 0,17900000 1000000,16000000 1000000,"
                     "16000000 -1000000))"},
            // Within the corner of the world's bounding box, beyond the world.
            {"Corner", "POLYGON((18000000 8900000,18030000 8900000,18030000 9000000,18000000 8900000))"},
        };
        for (const auto& [label, wkt] : shapes) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetField("NAME", label);
            OGRGeometry* shape = nullptr;
            ASSERT_EQ(OGRGeometryFactory::createFromWkt(wkt, nullptr, &shape), OGRERR_NONE);
            feature.SetGeometryDirectly(shape);
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(world_), com::path_text(path)}).empty());
    window->canvas()->navigation()->zoom_to({-180, -90, 180, 90});
    window->settle();
    // (17000000, 0) in Mollweide is about 169.6 degrees east on the equator.
    EXPECT_TRUE(drawn_at(*window, 169.6, 0)) << "the shape at the edge is left out";
    // The status bar names the layer and which of its features were drawn
    // in part or left out.
    EXPECT_EQ(window->status_text(framework::ids::status_message).toStdWString(),
              L"The layer \"mollweide\" reaches beyond what the map's coordinate system can show: 1 feature(s) drawn "
              L"in part (ID 0); 1 feature(s) left out (ID 1).");
    save_picture(*window, "velkormap_mollweide_edge_in_wgs84.png");
    close_without_saving(*window);
}

// Zoom To Layer shows what the layer's definition query leaves: Europe
// alone, not Asia beside it.
TEST_F(DesktopMapSystemsTest, ZoomToLayerShowsWhatTheDefinitionQueryLeaves)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(world_)}).empty());
    ILayerPtr world = layer_named(window->focus_map(), L"world");
    ITableDefinitionPtr(world)->put_DefinitionExpression(L"NAME = 'Europe'");
    zoom_to(*window, L"world");
    const carto::MapRect view = shown(*window);
    EXPECT_LE(view.xmin, 0);
    EXPECT_GE(view.xmax, 20);
    EXPECT_LE(view.ymin, 45);
    EXPECT_GE(view.ymax, 55);
    EXPECT_LT(view.xmax, 60) << "Asia is left out by the query and is not zoomed to";
    close_without_saving(*window);
}

// A world layer in the Albers map of the United States: the block of Asia
// across the meridian where that projection cuts the world draws at both
// edges of the world, not as a band across the top of the map.
TEST_F(DesktopMapSystemsTest, AWorldLayerInAnAlbersMapDrawsNoBandAcrossIt)
{
    write_areas(dir_ / "kansas.shp", "ESRI Shapefile", 5070, {kansas});
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(dir_ / "kansas.shp"), com::path_text(world_)}).empty());
    press(*window, ids::full_extent);
    // The block's vertices beside the cut (its sides are cut into pieces of
    // 1.25 degrees) in the map: its two halves lie at the far left and right
    // of the world, so that between those vertices there is nothing.
    std::vector<double> x{83.75, 85, 85, 83.75, 82, 88}, y{20, 20, 40, 40, 30, 30};
    project(4326, 5070, x, y);
    double mid_x = 0, mid_y = 0;
    for (int i = 0; i < 4; ++i)
        mid_x += x[i] / 4, mid_y += y[i] / 4;
    save_picture(*window, "velkormap_world_in_albers.png");
    EXPECT_TRUE(drawn_at(*window, x[4], y[4])) << "the half west of the cut draws";
    EXPECT_TRUE(drawn_at(*window, x[5], y[5])) << "the half east of the cut draws";
    EXPECT_FALSE(drawn_at(*window, mid_x, mid_y)) << "no band between its halves";
    close_without_saving(*window);
}

// A few countries of the world as GDAL stores them: Russia across the meridian
// where the Albers projection of the United States cuts the world and, in
// part, beyond the 180th meridian; Fiji on both sides of it; Antarctica a
// ring round the south pole. Sides are cut into pieces of at most 2 degrees.
void write_countries(const fs::path& path, OGRSpatialReference& reference)
{
    using Parts = std::vector<std::vector<LonLat>>;
    const struct {
        const char* name;
        Parts parts;
    } countries[] = {
        {"United States", {{{-125, 25}, {-125, 49}, {-67, 49}, {-67, 25}}}},
        {"Russia", {{{30, 50}, {30, 72}, {180, 72}, {180, 50}}, {{-180, 64}, {-180, 70}, {-170, 70}, {-170, 64}}}},
        {"Fiji", {{{177, -19}, {177, -16}, {180, -16}, {180, -19}}, {{-180, -19}, {-180, -16}, {-179, -16}, {-179, -19}}}},
        {"Antarctica", {{{-180, -90}, {-180, -70}, {180, -70}, {180, -90}}}},
    };
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")
                                             ->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    OGRLayer* layer = dataset->CreateLayer(path.stem().c_str(), &reference, wkbMultiPolygon, nullptr);
    ASSERT_TRUE(layer);
    OGRFieldDefn name("NAME", OFTString);
    layer->CreateField(&name);
    auto geographic = system_of(4326);
    std::unique_ptr<OGRCoordinateTransformation> transform(
        OGRCreateCoordinateTransformation(geographic.get(), &reference));
    ASSERT_TRUE(transform);
    for (const auto& country : countries) {
        OGRMultiPolygon shape;
        for (const auto& corners : country.parts) {
            OGRLinearRing ring;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const LonLat a = corners[i], b = corners[(i + 1) % corners.size()];
                // Along the pole, as stored data has it: one segment.
                const bool pole = a.lat == -90 && b.lat == -90;
                const int steps = pole ? 1 : std::max(1, int(std::ceil(std::max(std::abs(b.lon - a.lon), std::abs(b.lat - a.lat)) / 2)));
                for (int step = 0; step < steps; ++step)
                    ring.addPoint(a.lon + (b.lon - a.lon) * step / steps, a.lat + (b.lat - a.lat) * step / steps);
            }
            ring.closeRings();
            OGRPolygon polygon;
            polygon.addRing(&ring);
            shape.addGeometry(&polygon);
        }
        ASSERT_EQ(shape.transform(transform.get()), OGRERR_NONE) << country.name;
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("NAME", country.name);
        feature.SetGeometry(&shape);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

// A world layer, in longitudes and latitudes or in Mollweide, added to the
// Albers map of the United States and seen whole: the countries draw where
// they are, and the ocean and the corners of the view keep the background
// (Antarctica round the pole turned inside out would fill them).
TEST_F(DesktopMapSystemsTest, AWorldLayerInAWideAlbersViewFillsOnlyItsCountries)
{
    write_areas(dir_ / "kansas.shp", "ESRI Shapefile", 5070, {kansas});
    for (const char* system : {"EPSG:4326", "ESRI:54009"}) {
        SCOPED_TRACE(system);
        OGRSpatialReference reference;
        ASSERT_EQ(reference.SetFromUserInput(system), OGRERR_NONE);
        reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        const fs::path countries = dir_ / (std::string(system).substr(0, 4) + "_countries.shp");
        write_countries(countries, reference);
        auto window = make_window();
        ASSERT_TRUE(window->add_data({com::path_text(dir_ / "kansas.shp"), com::path_text(countries)}).empty());
        ILayerPtr(layer_named(window->focus_map(), L"kansas"))->put_Visible(false);
        // About 1:50M, from Siberia to Brazil.
        window->canvas()->navigation()->zoom_to({-11279127, -1966560, 4261124, 8498552});
        save_picture(*window, (std::string("velkormap_world_") + std::string(system).substr(0, 4) + "_in_wide_albers.png").c_str());
        std::vector<double> x{-100, -140, -150, -175}, y{40, 30, 0, 67};
        project(4326, 5070, x, y);
        EXPECT_TRUE(drawn_at(*window, x[0], y[0])) << "the United States";
        EXPECT_FALSE(drawn_at(*window, x[1], y[1])) << "the North Pacific";
        EXPECT_FALSE(drawn_at(*window, x[2], y[2])) << "the Pacific on the equator";
        EXPECT_TRUE(drawn_at(*window, x[3], y[3])) << "Russia beyond the 180th meridian";
        const QImage& picture = window->canvas()->picture();
        for (const QPoint corner : {QPoint(3, 3), QPoint(picture.width() - 4, 3), QPoint(3, picture.height() - 4),
                                    QPoint(picture.width() - 4, picture.height() - 4)})
            EXPECT_EQ(picture.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
        close_without_saving(*window);
    }
}

// The layer's box in the contents ticked or cleared, as a click does.
void tick_layer(MainWindow& window, const QString& name, bool visible)
{
    const auto items = window.contents()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    items.front()->setCheckState(0, visible ? Qt::Checked : Qt::Unchecked);
    window.settle();
}

// The files of a shapefile, their times put back to what they were.
struct FileTimes {
    std::vector<std::pair<fs::path, struct timespec>> files;
    explicit FileTimes(const fs::path& shp)
    {
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
            fs::path file = shp;
            file.replace_extension(extension);
            struct stat status {};
            if (stat(file.c_str(), &status) == 0)
                files.emplace_back(file, status.st_mtim);
        }
    }
    void put_back() const
    {
        for (const auto& [file, time] : files) {
            const struct timespec times[2] = {time, time};
            EXPECT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
        }
    }
};

// Another program writes the shapefile anew (deleting the old files first,
// as ogr2ogr -overwrite does) within the same tick of the clock: the files
// are as large and as old as before, only other files. Switched off and on,
// the layer draws the new shapes, and its open attribute table shows the
// new rows without Refresh.
TEST_F(DesktopMapSystemsTest, AShapefileRewrittenByAnotherProgramDrawsAndListsItsNewRows)
{
    const fs::path path = dir_ / "states.shp";
    write_areas(path, "ESRI Shapefile", 4326, {kansas});
    const FileTimes times(path);
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(path)}).empty());
    window->canvas()->navigation()->zoom_to({-110, 30, -80, 45});
    ILayerPtr layer = layer_named(window->focus_map(), L"states");
    window->contents()->select_layer(layer);
    AttributeWindow* table = window->open_attribute_table(layer);
    ASSERT_EQ(table->model()->rowCount(), 1);
    ASSERT_TRUE(drawn_at(*window, -98, 38.5)) << "Kansas before";

    // The same shape moved 10 degrees east, under another name of the same length.
    GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")->Delete(path.c_str());
    Area moved{"Kentuck", {}};
    for (const LonLat corner : kansas.corners)
        moved.corners.push_back({corner.lon + 10, corner.lat});
    write_areas(path, "ESRI Shapefile", 4326, {moved});
    times.put_back();

    tick_layer(*window, QStringLiteral("states"), false);
    tick_layer(*window, QStringLiteral("states"), true);
    save_picture(*window, "velkormap_rewritten_shapefile.png");
    EXPECT_FALSE(drawn_at(*window, -98, 38.5)) << "Kansas after";
    EXPECT_TRUE(drawn_at(*window, -88, 38.5)) << "the moved shape";
    ASSERT_EQ(table->model()->rowCount(), 1);
    const int name_column = [&] {
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("NAME"))
                return c;
        return -1;
    }();
    ASSERT_GE(name_column, 0);
    EXPECT_EQ(table->model()->data(table->model()->index(0, name_column), Qt::DisplayRole).toString(),
              QStringLiteral("Kentuck"));
    close_without_saving(*window);
}

// An open attribute table shows the rows of a new definition query at once,
// without Refresh.
TEST_F(DesktopMapSystemsTest, AnOpenAttributeTableFollowsANewDefinitionQuery)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ILayerPtr layer = window->focus_map()->Layer(0);
    window->contents()->select_layer(layer);
    AttributeWindow* table = window->open_attribute_table(layer);
    ASSERT_EQ(table->model()->rowCount(), 100);
    const struct {
        const char* query;
        int rows;
    } steps[] = {{"VALUE < 27", 27}, {"ZONE = 'A' AND VALUE < 27", 9}, {"", 100}};
    for (const auto& step : steps) {
        bool opened = false;
        ui::scripted_answers script;
        script.push_live([&](QWidget& dialog) {
            opened = true;
            for (QObject* child : dialog.findChildren<QObject*>())
                if (child->property("ctrlId").toInt() == layer_properties_ids::definition)
                    qobject_cast<QLineEdit*>(child)->setText(step.query);
            for (QObject* child : dialog.findChildren<QObject*>())
                if (child->property("ctrlId").toInt() == 1)
                    qobject_cast<QPushButton*>(child)->click();
        });
        press(*window, ids::layer_properties);
        ASSERT_TRUE(opened) << step.query;
        EXPECT_EQ(table->model()->rowCount(), step.rows) << step.query;
        EXPECT_EQ(table->counter_text(), QStringLiteral("(0 out of %1 Selected)").arg(step.rows)) << step.query;
    }
    close_without_saving(*window);
}

// Docking a table below the map keeps the map's scale and centre; more or
// less of the map shows.
TEST_F(DesktopMapSystemsTest, DockingATableKeepsTheScale)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    window->settle();
    const QString scale = window->status_text(ids::status_scale);
    const carto::MapRect before = shown(*window);
    const int height = window->canvas()->height();
    window->open_attribute_table(window->focus_map()->Layer(0));
    window->settle();
    ASSERT_LT(window->canvas()->height(), height - 50) << "the table takes room from the map";
    EXPECT_EQ(window->status_text(ids::status_scale), scale);
    const carto::MapRect after = shown(*window);
    EXPECT_NEAR((after.xmin + after.xmax) / 2, (before.xmin + before.xmax) / 2, 0.5);
    EXPECT_NEAR((after.ymin + after.ymax) / 2, (before.ymin + before.ymax) / 2, 0.5);
    EXPECT_LT(after.height(), before.height());
    save_picture(*window, "velkormap_table_docked.png");
    close_without_saving(*window);
}

// The pointer's coordinates belong to the map they were read from: Close and
// Open clear them.
TEST_F(DesktopMapSystemsTest, PointerCoordinatesGoWithTheirDocument)
{
    auto window = make_window();
    const fs::path document = dir_ / "parcels.mxd";
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ASSERT_TRUE(window->save_document_as(com::path_text(document)));
    auto point_at_map = [&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), window->canvas()->mapToGlobal(QPointF(100, 100)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window->canvas(), &move);
        return !window->status_text(ids::status_coordinates).isEmpty();
    };
    ASSERT_TRUE(point_at_map());
    press(*window, ids::file_close);
    EXPECT_TRUE(window->status_text(ids::status_coordinates).isEmpty()) << "after Close";
    ASSERT_TRUE(point_at_map());
    ASSERT_TRUE(window->open_document(com::path_text(document)));
    EXPECT_TRUE(window->status_text(ids::status_coordinates).isEmpty()) << "after Open";
    window->close();
}

// A raster of one value draws in grey: there is nothing to stretch, and the
// low end of a stretch is black.
TEST_F(DesktopMapSystemsTest, ARasterOfOneValueDrawsGreyNotBlack)
{
    const fs::path image = dir_ / "flat.tif";
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> dataset(
            GetGDALDriverManager()->GetDriverByName("GTiff")->Create(image.c_str(), 20, 20, 1, GDT_Byte, nullptr));
        double transform[6] = {0, 5, 0, 100, 0, -5};
        dataset->SetGeoTransform(transform);
        dataset->SetSpatialRef(system_of(32633).get());
        std::vector<unsigned char> cells(400, 7);
        ASSERT_EQ(dataset->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 20, 20, cells.data(), 20, 20, GDT_Byte, 0, 0,
                                                      nullptr),
                  CE_None);
    }
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(image)}).empty());
    window->settle();
    const QImage& picture = window->canvas()->picture();
    const QColor centre = picture.pixelColor(device_point(*window, 50, 50));
    EXPECT_GT(centre.value(), 60) << "not black";
    EXPECT_LT(centre.value(), 200) << "nor the white of the background";
    EXPECT_EQ(centre.red(), centre.green());
    close_without_saving(*window);
}

// The real counties in Albers and the world's countries in longitude and
// latitude, each from another store, in the Mollweide map of the world's
// countries from a third (3,231 and twice 255 features; the countries have
// 545,000 vertices, and a fifth of them rings that cross themselves), over
// the United States: each layer alone draws where its features are, and
// the seas keep the background. (Shapes reaching across the 180th
// meridian in a map of another system, Russia left out and the Aleutians
// drawn across the map, are mended elsewhere.)
TEST_F(DesktopMapSystemsTest, RealCountiesAndCountriesOfOtherSystemsDrawWhereTheyAreInAMollweideMap)
{
    VELKOR_REQUIRE_CORPUS();
    using velkor::test::CorpusStore;
    const std::string mollweide =
        velkor::test::copy_corpus_layer(CorpusStore::file_gdb, "countries_mollweide", dir_ / "gdb");
    const std::string counties = velkor::test::copy_corpus_layer(CorpusStore::shapefile, "counties", dir_ / "shp");
    const std::string countries =
        velkor::test::copy_corpus_layer(CorpusStore::geopackage, "countries", dir_ / "gpkg");
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(mollweide), com::path_text(counties), com::path_text(countries)})
                    .empty());
    // Kansas, Canada, Mexico, the Gulf of Mexico and the Atlantic off the Carolinas.
    std::vector<double> x{-98.5, -100.0, -102.0, -90, -72}, y{38.5, 55, 23, 25, 33};
    auto mollweide_system = std::make_unique<OGRSpatialReference>();
    ASSERT_EQ(mollweide_system->SetFromUserInput("ESRI:54009"), OGRERR_NONE);
    mollweide_system->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    {
        auto geographic = system_of(4326);
        std::unique_ptr<OGRCoordinateTransformation> transform(
            OGRCreateCoordinateTransformation(geographic.get(), mollweide_system.get()));
        ASSERT_TRUE(transform && transform->Transform(x.size(), x.data(), y.data()));
    }
    window->canvas()->navigation()->zoom_to({-11500000, 2000000, -5000000, 7000000});
    window->settle();
    // Nothing of the counties, nor of the countries in the map's own system, is left out.
    const QString status = window->status_text(ids::status_message);
    for (const char* layer : {"\"counties\"", "\"countries_mollweide\""})
        EXPECT_FALSE(status.contains(QLatin1String(layer))) << status.toStdString();
    const struct {
        const wchar_t* shown;
        std::vector<bool> drawn;
    } layers[] = {
        {L"counties", {true, false, false, false, false}},
        {L"countries", {true, true, true, false, false}},
        {L"countries_mollweide", {true, true, true, false, false}},
    };
    for (const auto& layer : layers) {
        SCOPED_TRACE(QString::fromWCharArray(layer.shown).toStdString());
        for (const auto& other : layers)
            tick_layer(*window, QString::fromWCharArray(other.shown), std::wstring(other.shown) == layer.shown);
        save_picture(*window,
                     ("velkormap_real_" + QString::fromWCharArray(layer.shown).toStdString() + "_in_mollweide.png").c_str());
        EXPECT_TRUE(window->canvas()->layer_errors().empty());
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_EQ(drawn_at(*window, x[i], y[i]), layer.drawn[i]) << i;
    }
    close_without_saving(*window);
}

}  // namespace
}  // namespace framework::test
