/*
 * Draws small maps into 200 x 200 images and compares single pixels with the colours the symbols
 * should leave. The fixture prepares a map in degrees and a cities layer with one colour for A,
 * one for B and a default for the rest; each test adds the layers it needs and draws. Most tests
 * go through draw() and at(), which share one fixed view, while those that need step counts,
 * failed layers or another extent drive MapDrawing or ViewTransform themselves. GDAL writes the
 * raster, line and projected point files on the spot, so their positions and values are known in
 * advance. Later tests cover cancelling, damaged coordinates and layers stored in another
 * coordinate system.
 */
#include "platform/carto/draw/map_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <memory>

#include "platform/carto/class_breaks_renderer.h"
#include "platform/carto/display_transformation.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/map.h"
#include "platform/carto/marker_element.h"
#include "platform/carto/polygon_element.h"
#include "platform/carto/raster_layer.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/carto/unique_value_renderer.h"
#include "platform/com/cancel_tracker.h"
#include "platform/com/connection_point.h"
#include "platform/raster/iraster_dataset.h"
#include "tests/platform/carto/carto_fixture.h"
#include "tests/platform/carto/shapes.h"
#include "tests/support/temp_dir.h"

namespace carto::test {
namespace {

// The colour images are filled with before drawing, so a white pixel in a check means that nothing
// was drawn there. It is opaque, and the comparisons include alpha.
const QRgb white = qRgb(255, 255, 255);

// Leaves the outline off, so a pixel in the middle of the marker has exactly the colour given.
IMarkerSymbolPtr marker(long r, long g, long b, double size = 10)
{
    auto symbol = com::make<SimpleMarkerSymbol>();
    symbol->put_Color(make_rgb_color(r, g, b));
    symbol->put_Size(size);
    symbol->put_Outline(false);
    return IMarkerSymbolPtr(symbol);
}

class MapDrawingTest : public ::testing::Test {
protected:
    // The layer is prepared but not added to the map, so a test can choose its own layers. The map
    // gets the layer's spatial reference, so drawing in this view needs no projection.
    MapDrawingTest() : workspace_(make_data(dir_.path())), map_(com::make<Map>())
    {
        cities_ = IGeoFeatureLayerPtr(make_feature_layer(workspace_->OpenFeatureClass(L"cities")));
        auto renderer = com::make<UniqueValueRenderer>();
        renderer->put_FieldCount(1);
        renderer->put_Field(0, L"NAME");
        renderer->AddValue(L"A", L"", marker(255, 0, 0));
        renderer->AddValue(L"B", L"", marker(0, 0, 255));
        // C, D and E have no value of their own in the renderer and fall back to this green.
        renderer->put_DefaultSymbol(marker(0, 160, 0));
        renderer->put_UseDefaultSymbol(true);
        cities_->putref_Renderer(IFeatureRendererPtr(renderer));
        map_->putref_SpatialReference(IGeoDatasetPtr(cities_)->SpatialReference());
        map_->put_MapUnits(esriDecimalDegrees);
    }

    // Draws the map over x 9..15, y 49..55 into 200 x 200 pixels (0.03 per pixel).
    QImage draw(MapDrawRequest request = {})
    {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(white);
        QPainter painter(&image);
        request.map = IMapPtr(map_);
        if (!request.extent)
            request.extent = envelope(9, 49, 15, 55);
        request.frame = {0, 0, 200, 200};
        last_result_ = draw_map(painter, request);
        return image;
    }

    // Turns map coordinates into a pixel of the default view; rows count downwards, so y is taken
    // from the top edge, 55. The point (14.5, 50) gives column 183 and row 166. It does not fit an
    // image drawn with another extent, and a point outside x 9..15, y 49..55 falls outside the
    // image.
    static QRgb at(const QImage& image, double x, double y)
    {
        return image.pixel(static_cast<int>((x - 9) / 0.03), static_cast<int>((55 - y) / 0.03));
    }

    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
    com::ptr<Map> map_;
    IGeoFeatureLayerPtr cities_;
    bool last_result_ = false;
};

TEST(DisplayTransformationTest, MapsPointsBothWaysAndKeepsTheFrameShape)
{
    // In the last case 100 units of height fill 200 pixels, so a pixel is 0.5 units and the 800
    // pixels of width show 400 units: the visible x range grows from -5..5 to -200..200.
    const struct {
        MapRect visible;
        DeviceRect frame;
        double x, y;
    } cases[] = {
        {{0, 0, 100, 100}, {0, 0, 100, 100}, 25, 75},
        {{0, 0, 100, 50}, {10, 20, 410, 220}, 99, 1},
        // A tall extent in a wide frame grows sideways around its centre.
        {{-5, -50, 5, 50}, {0, 0, 800, 200}, -3, 40},
    };
    for (const auto& c : cases) {
        auto transformation =
            com::make<DisplayTransformation>(ViewTransform(c.visible, c.frame), 96, esriMeters, nullptr);
        long x = 0, y = 0;
        transformation->FromMapPoint(point(c.x, c.y), &x, &y);
        IPointPtr back = transformation->ToMapPoint(x, y);
        // Device coordinates are whole pixels, so a trip there and back can be off by up to the
        // map width of one pixel, which serves as the tolerance.
        const double pixel = transformation->ToMapDistance(1);
        EXPECT_NEAR(back->X(), c.x, pixel);
        EXPECT_NEAR(back->Y(), c.y, pixel);
        MapRect shown;
        ASSERT_TRUE(map_rect_of(transformation->VisibleBounds(), shown));
        EXPECT_NEAR(shown.width() / shown.height(), double(c.frame.width()) / c.frame.height(), 1e-9);
        // Fitting to the frame may show more than was asked for, never less.
        EXPECT_LE(shown.xmin, c.visible.xmin + 1e-9);
        EXPECT_GE(shown.ymax, c.visible.ymax - 1e-9);
        // 1 inch of device is 96 pixels: the scale follows the units per pixel.
        EXPECT_NEAR(transformation->ScaleRatio(), pixel * 96 / 0.0254, 1e-6);
        transformation->put_ScaleRatio(5000);
        EXPECT_NEAR(transformation->ScaleRatio(), 5000, 1e-6);
        // 72 points make one inch, which is 96 pixels at the given resolution whatever the map
        // scale, so the scale put just above must not matter.
        EXPECT_NEAR(transformation->FromPoints(72), 96, 1e-12);
    }
}

TEST_F(MapDrawingTest, FeaturesDrawThroughTheirRendererWithinDefinitionAndScale)
{
    map_->AddLayer(ILayerPtr(cities_));
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 160, 0);
    const struct {
        const wchar_t* definition;
        double minimum_scale;
        bool visible;
        QRgb a, b, c;
    } cases[] = {
        {L"", 0, true, red, blue, green},
        {L"POP > 1000", 0, true, white, blue, green},
        {L"NAME = 'C'", 0, true, white, white, green},
        // Zoomed out beyond the minimum scale: nothing draws.
        {L"", 1000, true, white, white, white},
        {L"", 1e12, true, red, blue, green},
        {L"", 0, false, white, white, white},
    };
    for (const auto& c : cases) {
        // The same layer serves all the cases, so each one sets the definition, scale and
        // visibility again; otherwise a setting from the case before would carry over.
        IFeatureLayerDefinitionPtr(cities_)->put_DefinitionExpression(c.definition);
        ILayerPtr(cities_)->put_MinimumScale(c.minimum_scale);
        ILayerPtr(cities_)->put_Visible(c.visible);
        const QImage image = draw();
        // A map whose layers are hidden or out of scale is still a finished drawing, so the result
        // is true even where the image stays white.
        EXPECT_TRUE(last_result_);
        EXPECT_EQ(at(image, 10, 50), c.a) << c.definition << " " << c.minimum_scale;
        EXPECT_EQ(at(image, 11, 51), c.b) << c.definition << " " << c.minimum_scale;
        EXPECT_EQ(at(image, 12, 52), c.c) << c.definition << " " << c.minimum_scale;
        // No city lies here, so a renderer or a projection that put markers in the wrong place
        // could show up.
        EXPECT_EQ(at(image, 14.5, 50), white);
    }
}

TEST_F(MapDrawingTest, ClassBreaksAndGroupMembersDraw)
{
    auto breaks = com::make<ClassBreaksRenderer>();
    breaks->put_Field(L"POP");
    breaks->put_MinimumBreak(0);
    // The count comes first, since the breaks and symbols below are put by index within it.
    breaks->put_BreakCount(2);
    // Breaks are upper limits: the first class runs from 0 to 2000 and the second from there to
    // 5000. B falls in the first and the city at (14, 54) in the second.
    breaks->put_Break(0, 2000);
    breaks->put_Break(1, 5000);
    breaks->put_Symbol(0, marker(200, 0, 200));
    breaks->put_Symbol(1, marker(0, 200, 200));
    cities_->putref_Renderer(IFeatureRendererPtr(breaks));
    auto group = com::make<GroupLayer>();
    group->Add(ILayerPtr(cities_));
    // The cities layer enters the map through the group alone, so its markers show that drawing
    // goes down into group members.
    map_->AddLayer(ILayerPtr(group));

    QImage image = draw();
    EXPECT_EQ(at(image, 11, 51), qRgb(200, 0, 200));
    EXPECT_EQ(at(image, 14, 54), qRgb(0, 200, 200));

    // The member's own visible flag is left on; hiding the group has to be enough to hide it.
    ILayerPtr(group)->put_Visible(false);
    image = draw();
    EXPECT_EQ(at(image, 11, 51), white);
}

TEST_F(MapDrawingTest, SelectionDrawsInTheSelectionColour)
{
    map_->AddLayer(ILayerPtr(cities_));
    IFeatureSelectionPtr(cities_)->SelectFeatures(where(L"NAME = 'C'"), esriSelectionResultNew, false);
    MapDrawRequest request;
    // The low byte is red, then green, then blue, so 0x0000FFFF is red and green together. Read in
    // the opposite order it would be cyan.
    request.selection_rgb = 0x0000FFFF;  // yellow
    const QImage image = draw(request);
    EXPECT_EQ(at(image, 12, 52), qRgb(255, 255, 0));
    // An unselected city keeps the colour from its renderer.
    EXPECT_EQ(at(image, 10, 50), qRgb(255, 0, 0));
}

TEST_F(MapDrawingTest, ChosenFeaturesAloneDraw)
{
    map_->AddLayer(ILayerPtr(cities_));
    MapDrawRequest request;
    // The number is an object ID: 2 is B, the second city, so a zero-based position would have
    // drawn C instead. The layer's other features are left out of the drawing.
    request.chosen.push_back({IFeatureLayerPtr(cities_), {2}});
    const QImage image = draw(request);
    EXPECT_EQ(at(image, 10, 50), white);
    EXPECT_EQ(at(image, 11, 51), qRgb(0, 0, 255));
    EXPECT_EQ(at(image, 12, 52), white);
}

// Records AfterDraw calls and draws a mark of its own in the graphics phase.
class AfterDrawRecorder : public com::Object<ActiveViewEventsBase> {
public:
    void AfterDraw(IDisplay* display, esriViewDrawPhase phase) override
    {
        phases.push_back(phase);
        // The phase is recorded before this test, so calls that draw nothing are listed too.
        // Drawing needs a display with a device context, and keeping to one phase puts the mark
        // down once.
        if (phase == esriViewGraphics && display && display->hDC()) {
            display->SetSymbol(ISymbolPtr(marker(0, 0, 0, 6)));
            display->DrawPoint(point(14, 54));
        }
    }
    std::vector<esriViewDrawPhase> phases;
};

TEST_F(MapDrawingTest, GraphicsDrawAndAfterDrawListenersDrawInPhaseEight)
{
    auto fill = com::make<SimpleFillSymbol>();
    fill->put_Color(make_rgb_color(255, 128, 0));
    auto element = com::make<PolygonElement>();
    element->put_Geometry(polygon({{13, 50}, {13, 51}, {14, 51}, {14, 50}, {13, 50}}));
    element->put_Symbol(IFillSymbolPtr(fill));
    IGraphicsContainerPtr(map_)->AddElement(IElementPtr(element), 0);

    auto recorder = com::make<AfterDrawRecorder>();
    // The cookie identifies this connection and is needed again to end it. Advising has to come
    // before the drawing, since the calls arrive while it runs.
    const auto cookie = map_->FindConnectionPoint(IID_IActiveViewEvents)->Advise(IActiveViewEventsPtr(recorder));
    const QImage image = draw();
    map_->FindConnectionPoint(IID_IActiveViewEvents)->Unadvise(cookie);

    EXPECT_EQ(at(image, 13.5, 50.5), qRgb(255, 128, 0));
    // The cities layer was not added to the map, so black at this point can have come from the
    // listener alone.
    EXPECT_EQ(at(image, 14, 54), qRgb(0, 0, 0));
    // Listeners hear of each phase in drawing order, including the layer and selection phases,
    // although this map has no layers and no selection.
    const std::vector<esriViewDrawPhase> expected = {esriViewGeography, esriViewGeoSelection, esriViewGraphics,
                                                     esriViewGraphicSelection, esriViewForeground};
    EXPECT_EQ(recorder->phases, expected);
}

TEST_F(MapDrawingTest, RasterDrawsStretchedAndKeepsNoDataTransparent)
{
    // 10 x 10 cells over x 9..15, y 49..55: values grow to the east; the first
    // column is no data.
    const auto path = (dir_ / "ramp.tif").string();
    {
        // The block closes the dataset at its end, which makes GDAL write the file out before the
        // layer opens it below.
        GDALAllRegister();
        std::unique_ptr<GDALDataset> ds(
            GetGDALDriverManager()->GetDriverByName("GTiff")->Create(path.c_str(), 10, 10, 1, GDT_Float32, nullptr));
        // Origin x 9, cells 0.6 wide, origin y 55 and rows stepping down by 0.6: ten cells cover
        // the 6 degrees of the view exactly.
        double gt[6] = {9, 0.6, 0, 55, 0, -0.6};
        ds->SetGeoTransform(gt);
        std::vector<float> cells(100);
        // The index modulo 10 is the column, so each row reads -1, 10, 20 up to 90, and the value
        // depends on x alone.
        for (int i = 0; i < 100; ++i)
            cells[i] = static_cast<float>(i % 10 == 0 ? -1 : (i % 10) * 10);
        ds->GetRasterBand(1)->SetNoDataValue(-1);
        ASSERT_EQ(
            ds->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 10, 10, cells.data(), 10, 10, GDT_Float32, 0, 0, nullptr),
            CE_None);
    }
    // The file was given no spatial reference, so its coordinates have to be taken as the map's
    // own.
    map_->AddLayer(ILayerPtr(make_raster_layer(open_raster_file(com::path_text(path)))));
    const QImage image = draw();
    // x 9.3 lies in the first column, 9..9.6, where the background has to show through.
    EXPECT_EQ(at(image, 9.3, 52), white);
    // x 10 falls in column 1 with value 10, and x 14.8 in column 9 with value 90. The test asks
    // for a brighter east rather than exact greys, so it does not depend on the details of the
    // stretch.
    const int west = qRed(at(image, 10, 52));
    const int east = qRed(at(image, 14.8, 52));
    EXPECT_LT(west, east);
    // Equal red and green are what a grey ramp gives for a single band.
    EXPECT_EQ(qRed(at(image, 12, 52)), qGreen(at(image, 12, 52)));
    // GDAL can save computed statistics in a side file next to the raster; drawing must not leave
    // one beside the user's data.
    EXPECT_FALSE(std::filesystem::exists(path + ".aux.xml"));
}

TEST_F(MapDrawingTest, CancelledDrawingStopsAndBrokenLayersAreReported)
{
    map_->AddLayer(ILayerPtr(cities_));
    auto cancel = com::make<CancelTracker>();
    // The cancel is set before drawing begins, so the drawing has to look at it before the first
    // marker goes down.
    cancel->Cancel();
    MapDrawRequest request;
    request.cancel = ITrackCancelPtr(cancel);
    const QImage image = draw(request);
    EXPECT_FALSE(last_result_);
    EXPECT_EQ(at(image, 10, 50), white);

    // A layer with no feature class has nothing to read. It must end up in the list of failed
    // layers without stopping the drawing or taking the cities layer with it.
    auto broken = com::make<FeatureLayer>();
    map_->AddLayer(ILayerPtr(broken));
    QImage picture(50, 50, QImage::Format_ARGB32);
    QPainter painter(&picture);
    MapDrawRequest whole;
    whole.map = IMapPtr(map_);
    whole.frame = {0, 0, 50, 50};
    MapDrawing drawing(painter, whole);
    // step() returns true once the drawing is finished; until then each call works for about the
    // time given and hands control back.
    while (!drawing.step(std::chrono::milliseconds(5))) {}
    ASSERT_EQ(drawing.failed_layers().size(), 1u);
    EXPECT_EQ(drawing.failed_layers()[0], ILayerPtr(broken));
}

// A shapefile "wave" in degrees of one line of `vertices` across the view,
// written by GDAL; the vertex in the middle has a NaN x when `damaged`, put
// into the file as a damaged record has it (GDAL writes no such value).
IGeoFeatureLayerPtr wave_layer(const std::filesystem::path& folder, int vertices, bool damaged)
{
    GDALAllRegister();
    std::filesystem::create_directories(folder);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    // An x with digits that no vertex of the wave has, so its eight bytes can be found in the
    // file. It is not the largest or smallest x either, so it does not appear in the bounding
    // boxes stored ahead of the points.
    const double marked_x = 12.000123456789;
    {
        // The block makes GDAL finish and close the shapefile before its bytes are edited below.
        std::unique_ptr<GDALDataset> ds(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")
                                            ->Create((folder / "wave.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRLayer* layer = ds->CreateLayer("wave", &wgs84, wkbLineString, nullptr);
        OGRLineString line;
        // Room made once: grown a point at a time, the sanitizers' allocator
        // copies the whole line at each point.
        line.setNumPoints(vertices);
        // x runs from 9.5 to just short of 14.5 and y swings between 50 and 54. With two vertices
        // the line goes from (9.5, 52) to about (12, 52.02).
        for (int i = 0; i < vertices; ++i)
            line.setPoint(i, 9.5 + 5.0 * i / vertices, 52 + 2 * std::sin(i * 0.01));
        if (damaged)
            line.setPoint(vertices / 2, marked_x, 52);
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetGeometry(&line);
        // EXPECT is used because a failing ASSERT returns with no value, which a function with a
        // result cannot do.
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    if (damaged) {
        std::fstream file(folder / "wave.shp", std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The number's bytes as they lie in memory. Shapefiles store coordinates as little-endian
        // doubles, so the search matches on a little-endian machine.
        const std::string mark(reinterpret_cast<const char*>(&marked_x), sizeof marked_x);
        const std::size_t at = bytes.find(mark);
        EXPECT_NE(at, std::string::npos);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The seek goes to the marked value and is also needed between reading and writing on the
        // same file stream. The NaN has the same size as the number it replaces, so the record's
        // lengths still hold.
        file.seekp(std::streamoff(at));
        file.write(reinterpret_cast<const char*>(&nan), sizeof nan);
    }
    IFeatureWorkspacePtr workspace(gdb::new_shapefile_workspace_factory()->OpenFromFile(com::path_text(folder), 0));
    return IGeoFeatureLayerPtr(make_feature_layer(workspace->OpenFeatureClass(L"wave")));
}

// A line of half a million vertices, one of them NaN (a damaged record):
// the drawing leaves that vertex out and names the feature, and a window
// drawing in steps gets control back inside the line, a bounded number of
// vertices at a time, so that a cancel there ends the drawing at once.
TEST_F(MapDrawingTest, ALongLineWithANanVertexDrawsInStepsWithoutItAndStopsInsideItself)
{
    // 1 << 19 is 524,288 vertices, eight pieces of 65,536.
    constexpr int vertices = 1 << 19;
    // A line of two vertices gives the number of steps that a drawing takes in any case, as the
    // base to compare the long line with.
    const IGeoFeatureLayerPtr sound = wave_layer(dir_ / "sound", 2, false);
    const IGeoFeatureLayerPtr damaged = wave_layer(dir_ / "damaged", vertices, true);
    MapDrawRequest request;
    request.map = IMapPtr(map_);
    request.extent = envelope(9, 49, 15, 55);
    request.frame = {0, 0, 200, 200};
    request.phases = esriViewGeography;
    // Steps of no time: each ends at its first look at the clock.
    auto steps_to_draw = [&](ILayer* layer, QImage& image, int cancel_after) {
        map_->ClearLayers();
        map_->AddLayer(layer);
        image = QImage(200, 200, QImage::Format_ARGB32);
        image.fill(white);
        QPainter painter(&image);
        auto cancel = com::make<CancelTracker>();
        // A new tracker for each run, because the request is shared and a tracker cancelled in one
        // run would stop the next.
        request.cancel = ITrackCancelPtr(cancel);
        MapDrawing drawing(painter, request);
        // Counting starts at 1 and goes up after each unfinished call, so at the end steps is the
        // number of calls made, including the one that returned true.
        int steps = 1;
        for (; !drawing.step(std::chrono::milliseconds(0)); ++steps)
            if (steps == cancel_after)
                cancel->Cancel();
        // A cancel after call n is noticed in a later call, so the total is then greater than n; a
        // drawing that ended earlier was not cancelled.
        EXPECT_EQ(drawing.cancelled(), cancel_after < steps);
        std::vector<long long> not_finite;
        for (const auto& features : drawing.features_left_out())
            not_finite.insert(not_finite.end(), features.not_finite.begin(), features.not_finite.end());
        return std::make_pair(steps, not_finite);
    };
    QImage image;
    const auto [short_steps, short_not_finite] = steps_to_draw(ILayerPtr(sound), image, 1 << 30);
    EXPECT_TRUE(short_not_finite.empty());
    const auto [long_steps, long_not_finite] = steps_to_draw(ILayerPtr(damaged), image, 1 << 30);
    // Shapefile feature IDs start at 0, so this names the one line in the file.
    EXPECT_EQ(long_not_finite, std::vector<long long>{0});
    // One swing of the sine takes about 628 vertices, so several swings fall into each pixel
    // column and the line fills the band from y 50 to 54. That makes single pixels on either side
    // of the NaN reliable to check.
    EXPECT_NE(at(image, 9.6, 52), white);
    EXPECT_NE(at(image, 14.4, 52), white);
    // This point lies below the band; a stroke here would mean that the bad vertex had been drawn
    // somewhere after all.
    EXPECT_EQ(at(image, 12, 49.3), white);
    // Pieces of 65,536 vertices: a step back to the window for each.
    EXPECT_GE(long_steps, short_steps + vertices / (1 << 16) - 1);
    // Cancelled inside the line (the first step starts it, the last draws
    // the layers' listeners): the next step is the last, the line not drawn.
    EXPECT_EQ(steps_to_draw(ILayerPtr(damaged), image, 2).first, 3);
    EXPECT_EQ(at(image, 9.6, 52), white);
}

TEST_F(MapDrawingTest, LayersInAnotherSystemDrawProjectedIntoTheMapsSystem)
{
    // The same cities in UTM zone 33N, written and projected by GDAL alone.
    OGRSpatialReference wgs84, utm;
    wgs84.importFromEPSG(4326);
    utm.importFromEPSG(32633);
    // Puts longitude and latitude in x, y order. Without it GDAL follows the authority's order for
    // EPSG:4326, latitude first, and the transform below would read the coordinates swapped.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> to_utm(OGRCreateCoordinateTransformation(&wgs84, &utm));
    // Keeps the positions in the order of the test cities, so index 0 is A, 1 is B and 2 is C in
    // the checks below.
    std::vector<std::pair<double, double>> projected;
    const auto utm_path = (dir_ / "utm.gpkg").string();
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> ds(
            GetGDALDriverManager()->GetDriverByName("GPKG")->Create(utm_path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRLayer* layer = ds->CreateLayer("cities", &utm, wkbPoint, nullptr);
        OGRFieldDefn name("NAME", OFTString);
        layer->CreateField(&name);
        for (const auto& city : test::cities) {
            double x = city.x, y = city.y;
            ASSERT_TRUE(to_utm->Transform(1, &x, &y));
            projected.emplace_back(x, y);
            OGRFeature feature(layer->GetLayerDefn());
            // City names are wide strings of one letter, so narrowing the first character gives
            // the whole name.
            feature.SetField("NAME", std::string(1, static_cast<char>(city.name[0])).c_str());
            OGRPoint point(x, y);
            feature.SetGeometry(&point);
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    IFeatureWorkspacePtr utm_workspace(gdb::new_access_workspace_factory()->OpenFromFile(com::path_text(utm_path), 0));
    IGeoFeatureLayerPtr utm_cities(make_feature_layer(utm_workspace->OpenFeatureClass(L"cities")));
    // Sharing the renderer gives both layers the same symbols, so a difference between the images
    // can only come from the positions.
    utm_cities->putref_Renderer(cities_->Renderer());
    // The map now works in metres, so the layer in degrees becomes the one that is projected while
    // drawing.
    map_->putref_SpatialReference(IGeoDatasetPtr(utm_cities)->SpatialReference());
    map_->put_MapUnits(esriMeters);

    // Begins as a box of no size on the first city and grows to hold the others; starting from
    // zeros would pull the origin into the extent.
    MapRect around{projected[0].first, projected[0].second, projected[0].first, projected[0].second};
    for (const auto& [x, y] : projected)
        around = {std::min(around.xmin, x), std::min(around.ymin, y), std::max(around.xmax, x),
                  std::max(around.ymax, y)};
    // A margin of 30 km keeps the outermost markers away from the edge of the image.
    around = {around.xmin - 30000, around.ymin - 30000, around.xmax + 30000, around.ymax + 30000};
    MapDrawRequest request;
    request.extent = envelope(around.xmin, around.ymin, around.xmax, around.ymax);
    // The same extent and frame as in the drawing, so it tells which pixel a projected city falls
    // on; at() knows the view in degrees alone.
    const ViewTransform view(around, {0, 0, 200, 200});
    auto drawn_alone = [&](ILayer* layer) {
        map_->ClearLayers();
        map_->AddLayer(layer);
        return draw(request);
    };
    const QImage stored_as_degrees = drawn_alone(ILayerPtr(cities_));
    const QImage stored_as_metres = drawn_alone(ILayerPtr(utm_cities));
    // In the order of the cities: red for A, blue for B and the default green for the other three.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 160, 0), qRgb(0, 160, 0), qRgb(0, 160, 0)};
    for (std::size_t i = 0; i < projected.size(); ++i) {
        const int x = static_cast<int>(view.device_x(projected[i].first));
        const int y = static_cast<int>(view.device_y(projected[i].second));
        EXPECT_EQ(stored_as_degrees.pixel(x, y), colours[i]) << i;
        EXPECT_EQ(stored_as_metres.pixel(x, y), colours[i]) << i;
    }
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            differing += stored_as_degrees.pixel(x, y) != stored_as_metres.pixel(x, y);
    // GDAL's projection and the map's own may differ by a fraction of a pixel, which can flip
    // pixels on a marker's rim. Fewer than 20 of the 40,000 may do so; a shift of whole markers
    // would change more.
    EXPECT_LT(differing, 20);

    // In a map in degrees showing the whole world, the metres still draw.
    map_->putref_SpatialReference(IGeoDatasetPtr(cities_)->SpatialReference());
    map_->put_MapUnits(esriDecimalDegrees);
    MapDrawRequest world;
    // This extent reaches far beyond the area that a UTM zone can describe, so carrying it over
    // into the layer's metres can fail for part of it. The layer must still draw and not be
    // counted as failed.
    world.extent = envelope(-180, -90, 180, 90);
    map_->ClearLayers();
    map_->AddLayer(ILayerPtr(utm_cities));
    {
        // The drawing is driven by hand here because draw() does not give access to the list of
        // failed layers.
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(white);
        QPainter painter(&image);
        world.map = IMapPtr(map_);
        world.frame = {0, 0, 200, 200};
        MapDrawing drawing(painter, world);
        while (!drawing.step(std::chrono::milliseconds(100))) {}
        EXPECT_TRUE(drawing.failed_layers().empty());
        const ViewTransform degrees({-180, -90, 180, 90}, {0, 0, 200, 200});
        // A pixel covers 1.8 degrees and the cities are closer together than that, so their
        // markers overlap. Green is expected because the cities drawn after A and B use the
        // default symbol.
        EXPECT_EQ(image.pixel(int(degrees.device_x(12)), int(degrees.device_y(52))), qRgb(0, 160, 0));
    }
    // Goes back to metres, since the selection below takes its rectangle and its reference from
    // the map.
    map_->putref_SpatialReference(IGeoDatasetPtr(utm_cities)->SpatialReference());
    map_->put_MapUnits(esriMeters);

    // A rectangle in the map's metres selects the city in degrees under it.
    ISpatialFilterPtr filter = gdb::new_spatial_filter();
    // A square of 4 km around C, in metres; the next city is about a degree away, so exactly one
    // feature can match.
    filter->putref_Geometry(envelope(projected[2].first - 2000, projected[2].second - 2000, projected[2].first + 2000,
                                     projected[2].second + 2000));
    // The reference tells the selection that these numbers are metres; without it they would be
    // compared directly with degrees. It is put on the geometry the filter gives back, so that has
    // to be the filter's own object and not a copy.
    IGeometryPtr(filter->Geometry())->put_SpatialReference(map_->SpatialReference());
    filter->put_GeometryField(L"SHAPE");
    filter->put_SpatialRel(esriSpatialRelIntersects);
    IFeatureSelectionPtr selection{cities_};
    selection->SelectFeatures(filter, esriSelectionResultNew, false);
    ASSERT_EQ(selection->SelectionSet()->Count(), 1);

    // A raster in degrees over 11.5..12.5 E, 51.5..52.5 N is warped too.
    const auto raster_path = (dir_ / "degrees.tif").string();
    {
        std::unique_ptr<GDALDataset> ds(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(
            raster_path.c_str(), 10, 10, 1, GDT_Byte, nullptr));
        // Ten cells of 0.1 degrees from the corner (11.5, 52.5), each holding 200. The area holds
        // C and none of the other cities.
        double gt[6] = {11.5, 0.1, 0, 52.5, 0, -0.1};
        ds->SetGeoTransform(gt);
        // Needed here, unlike for the ramp raster: the map is in metres, and the file has to say
        // that its own coordinates are degrees.
        ds->SetSpatialRef(&wgs84);
        std::vector<unsigned char> cells(100, 200);
        ASSERT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 10, 10, cells.data(), 10, 10, GDT_Byte, 0, 0, nullptr),
                  CE_None);
    }
    const QImage raster = drawn_alone(ILayerPtr(make_raster_layer(open_raster_file(com::path_text(raster_path)))));
    EXPECT_TRUE(last_result_);
    // Uses the view in metres, which matches the request that drawn_alone draws with.
    auto pixel_at = [&](std::size_t city) {
        return raster.pixel(static_cast<int>(view.device_x(projected[city].first)),
                            static_cast<int>(view.device_y(projected[city].second)));
    };
    // The cells share one value, so a stretch has no range to work with; the test asks just that
    // something other than the background was drawn over C, and that A and the last city stay
    // clear.
    EXPECT_NE(pixel_at(2), white);
    EXPECT_EQ(pixel_at(0), white);
    EXPECT_EQ(pixel_at(4), white);
}

}  // namespace
}  // namespace carto::test
