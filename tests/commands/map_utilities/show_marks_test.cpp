/*
 * Draws a small map into an image and checks, by pixel colour and status bar text, the marks that
 * two toggle commands put on vertices and along lines. The fixture fills three layers and connects
 * both commands to the application; a test then selects layers, calls run() to switch a command
 * on, draws, and calls run() again to switch it off. The chosen layers are fixed at switching on,
 * so the selection must be made before run(). One test steps through a drawing by hand in order to
 * cancel it midway.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/show_directions_marks.h"
#include "commands/show_nodes_marks.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/com/cancel_tracker.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "tests/core_ui/dialogs/dialog_fixture.h"
#include "tests/platform/carto/shapes.h"

namespace velkor::test {
namespace {

using carto::test::envelope;
using carto::test::polygon;
using carto::test::polyline;

const QColor simple_colour(0, 150, 150);  // the default simple symbol
const QColor special_colour(200, 0, 0);  // the default special symbol
const QColor arrow_colour(250, 0, 0);  // the default arrow

// Holds two roads, one parcel and a cities layer in the focus map, with both commands attached to
// the application. The coordinates are chosen so that vertices and line middles lie far apart in
// the 200 by 200 image and inside its edges.
class ShowMarksTest : public DialogFixture {
protected:
    ShowMarksTest()
    {
        // The first road turns at (50, 10), which gives it one middle vertex; the second has only
        // end vertices. The tests address the first road as OBJECTID 1.
        add_feature(roads_, polyline({{10, 10}, {50, 10}, {50, 50}}));
        add_feature(roads_, polyline({{60, 80}, {90, 80}}));
        add_feature(parcels_, polygon({{60, 20}, {90, 20}, {90, 40}, {60, 40}, {60, 20}}));
        roads_layer_ = layer(roads_.get(), L"Roads");
        parcels_layer_ = layer(parcels_.get(), L"Parcels");
        cities_layer_ = layer(cities_.get(), L"Cities");
        focus_map()->AddLayer(parcels_layer_);
        focus_map()->AddLayer(cities_layer_);
        focus_map()->AddLayer(roads_layer_);
        // Both commands are handled through their common base ShowMarks, and need the application
        // before any test asks for their state.
        for (auto* command : std::initializer_list<ShowMarks*>{&nodes_, &directions_})
            command->set_application(app_.get());
    }

    // Setting the shape changes only the feature in memory; Store() writes it to the class, where
    // drawing and queries can find it.
    static void add_feature(IFeatureClass* feature_class, IGeometryPtr shape)
    {
        IFeaturePtr feature = feature_class->CreateFeature();
        feature->putref_Shape(shape);
        feature->Store();
    }

    // The map over 0..100 in both directions, 2 pixels a unit, y up.
    QImage draw(ITrackCancel* cancel = nullptr)
    {
        // 200 pixels for 100 map units gives the factor 2 that at() and colour_near() use;
        // changing the size or the extent means changing both of them.
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        carto::MapDrawRequest request;
        request.map = focus_map();
        request.extent = envelope(0, 0, 100, 100);
        request.frame = {0, 0, 200, 200};
        request.cancel = cancel;
        carto::draw_map(painter, request);
        return image;
    }

    // Converts map units to a pixel and flips y, because image rows count downwards: (10, 10)
    // becomes column 20, row 200 - 20 = 180.
    static QColor at(const QImage& image, double x, double y)
    {
        return image.pixelColor(static_cast<int>(std::lround(x * 2)), static_cast<int>(std::lround(200 - y * 2)));
    }

    // Whether a pixel of that colour lies within `radius` pixels of (x, y).
    static bool colour_near(const QImage& image, double x, double y, const QColor& colour, int radius = 2)
    {
        // With the default radius, (10, 10) is searched over columns 18 to 22 and rows 178 to 182.
        // The whole square has to lie inside the image, so callers pass points away from its
        // edges.
        const int px = static_cast<int>(std::lround(x * 2)), py = static_cast<int>(std::lround(200 - y * 2));
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QColor c = image.pixelColor(px + dx, py + dy);
                // The summed channel difference lets blended edge pixels count as a match. The
                // limit of 40 still separates the arrow colour from the special colour, which
                // differ by 50 in red.
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    40)
                    return true;
            }
        return false;
    }

    std::wstring status() { return app_->StatusBar()->Message(0); }

    ILayerPtr roads_layer_;
    ILayerPtr parcels_layer_;
    ILayerPtr cities_layer_;
    ShowNodesMarks nodes_;
    ShowDirectionsMarks directions_;
};

// Follows one command through its whole life: disabled, switched on, limited by a selection,
// hidden with its layer and switched off.
TEST_F(ShowMarksTest, NodesAreMarkedAtTheVerticesUntilSwitchedOff)
{
    select_in_contents({});
    EXPECT_FALSE(nodes_.is_enabled()) << "nothing selected in the table of contents";
    // Running a disabled command must leave it off, not switch it on with an empty layer list.
    nodes_.run();
    EXPECT_FALSE(nodes_.is_on());

    select_in_contents({roads_layer_});
    EXPECT_TRUE(nodes_.is_enabled());
    nodes_.run();
    ASSERT_TRUE(nodes_.is_on());
    // Another selection later does not change the marked layers.
    select_in_contents({parcels_layer_});

    QImage image = draw();
    image.save(QString::fromStdString((std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "show_nodes.png").string()));
    EXPECT_EQ(at(image, 10, 10), special_colour) << "first vertex";
    EXPECT_EQ(at(image, 50, 10), simple_colour) << "a middle vertex";
    EXPECT_EQ(at(image, 50, 50), special_colour) << "last vertex";
    EXPECT_EQ(at(image, 60, 80), special_colour);
    EXPECT_EQ(at(image, 90, 80), special_colour);
    // (30, 10) is the middle of the first segment, 40 pixels from either vertex, so no mark can
    // reach into the searched square.
    EXPECT_FALSE(colour_near(image, 30, 10, simple_colour)) << "nothing between the vertices";
    EXPECT_FALSE(colour_near(image, 60, 20, special_colour)) << "the parcels were not chosen";
    EXPECT_EQ(status(), L"Drawing Nodes. Done");

    // A layer with a selection: only the selected features get marks.
    IFeatureSelectionPtr selection{roads_layer_};
    // OBJECTID 1 is the road starting at (10, 10); the other road, starting at (60, 80), must then
    // lose its marks.
    IQueryFilterPtr first = gdb::new_query_filter();
    first->put_WhereClause(L"OBJECTID = 1");
    selection->SelectFeatures(first, esriSelectionResultNew, false);
    image = draw();
    EXPECT_EQ(at(image, 10, 10), special_colour);
    EXPECT_FALSE(colour_near(image, 60, 80, special_colour)) << "not selected";
    // Clearing the selection brings back marks for the whole layer, so the checks below are not
    // influenced by it.
    selection->Clear();

    // Hidden: no marks, but the layer stays on the list.
    roads_layer_->put_Visible(false);
    image = draw();
    EXPECT_FALSE(colour_near(image, 10, 10, special_colour));
    EXPECT_EQ(nodes_.layers().size(), 1u);
    roads_layer_->put_Visible(true);

    nodes_.run();
    EXPECT_FALSE(nodes_.is_on());
    image = draw();
    // The first element is spelled out as a std::pair so that the type of the list can be deduced;
    // the others then need only braces.
    for (auto [x, y] : {std::pair{10.0, 10.0}, {50.0, 10.0}, {50.0, 50.0}}) {
        EXPECT_FALSE(colour_near(image, x, y, special_colour));
        EXPECT_FALSE(colour_near(image, x, y, simple_colour));
    }
}

// Marks three layers at once and then takes layers out of the map, which must shorten the list of
// the command and in the end switch it off.
TEST_F(ShowMarksTest, EveryChosenLayerIsMarkedAndARemovedLayerLeavesTheList)
{
    select_in_contents({roads_layer_, parcels_layer_, cities_layer_});
    nodes_.run();
    ASSERT_EQ(nodes_.layers().size(), 3u);
    QImage image = draw();
    // The ring is closed by repeating (60, 20), so the closing vertex falls on the first one and
    // the special colour shows there. (90, 40) is an inner vertex of the ring.
    EXPECT_EQ(at(image, 60, 20), special_colour) << "a polygon's first vertex is also its last";
    EXPECT_EQ(at(image, 90, 40), simple_colour);

    // The list goes from three layers to two, and the marks of the parcel vanish with it.
    focus_map()->DeleteLayer(parcels_layer_);
    image = draw();
    EXPECT_FALSE(colour_near(image, 90, 40, simple_colour));
    EXPECT_EQ(nodes_.layers().size(), 2u);

    focus_map()->ClearLayers();
    EXPECT_FALSE(nodes_.is_enabled()) << "an empty map switches the command off";
    EXPECT_FALSE(nodes_.is_on());
}

// Uses a line with so many vertices that marking it takes several steps, which leaves a moment in
// between to cancel.
TEST_F(ShowMarksTest, ALongDrawingIsCancelledByAClick)
{
    std::vector<std::pair<double, double>> many;
    IGeometryPtr long_line = polyline({});
    // A second interface on the same geometry: points added through it end up in `long_line`.
    IPointCollectionPtr points{long_line};
    // Rows of 900 points, 0.1 units apart, with 0.4 units between rows. The last row number is
    // 199999 / 900 = 222, so x runs from 5 to 94.9 and y from 5 to 93.8, all inside the drawn
    // extent.
    for (int i = 0; i < 200000; ++i)
        points->AddPoint(carto::test::point(5 + (i % 900) * 0.1, 5 + (i / 900) * 0.4));
    add_feature(roads_, long_line);
    select_in_contents({roads_layer_});
    nodes_.run();

    QImage image(200, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    auto cancel = com::make<CancelTracker>();
    carto::MapDrawRequest request;
    request.map = focus_map();
    request.extent = envelope(0, 0, 100, 100);
    request.frame = {0, 0, 200, 200};
    request.cancel = ITrackCancelPtr(cancel);
    // Unlike draw_map(), this object hands control back after each time slice, so the test can act
    // between two steps.
    carto::MapDrawing drawing(painter, request);
    // Ends either when the marks have begun or when the whole drawing is finished. The assertion
    // after it tells the two apart: a drawing that finished first would show a different message.
    while (!drawing.step(std::chrono::milliseconds(1)) && status() != L"Drawing Nodes. Please wait.") {}
    ASSERT_EQ(status(), L"Drawing Nodes. Please wait.") << "the marks are drawn in steps";
    cancel->Cancel();  // what a click in the map window does
    // After the cancel the drawing still has to be stepped until it reports its end; only then are
    // cancelled() and the final message checked.
    while (!drawing.step(std::chrono::milliseconds(1))) {}
    EXPECT_TRUE(drawing.cancelled());
    EXPECT_EQ(status(), L"Drawing Nodes. Operation cancelled");
    EXPECT_EQ(nodes_.layers().size(), 1u) << "the list is kept";
    EXPECT_TRUE(nodes_.is_on());
}

TEST_F(ShowMarksTest, DirectionArrowsFollowPolylinesAndPolygonOutlines)
{
    select_in_contents({roads_layer_, cities_layer_, parcels_layer_});
    // Three layers are selected, but the point layer is left out when the list is collected.
    ASSERT_EQ(directions_.collect_layers().size(), 2u) << "points have no direction";
    directions_.run();
    ASSERT_TRUE(directions_.is_on());
    const QImage image = draw();
    image.save(QString::fromStdString((std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "show_directions.png").string()));
    // 20 pixels are 10 units: arrows at 5, 15, 25 ... units along each line.
    for (auto [x, y] : {std::pair{15.0, 10.0},
                        {25.0, 10.0},
                        {45.0, 10.0},
                        {50.0, 15.0},
                        {50.0, 45.0},
                        {65.0, 80.0},
                        {85.0, 80.0},
                        {65.0, 20.0}})
        EXPECT_TRUE(colour_near(image, x, y, arrow_colour, 4)) << x << "," << y;
    // (30, 30) is 20 units away from the nearest line, well clear of any arrow.
    EXPECT_FALSE(colour_near(image, 30, 30, arrow_colour));
    EXPECT_EQ(status(), L"Drawing Nodes. Done");
    directions_.run();
    EXPECT_FALSE(colour_near(draw(), 15, 10, arrow_colour));
}

// Sizes and intervals of 0 or less in the settings draw with the defaults.
TEST_F(ShowMarksTest, SizesAndIntervalsOfZeroOrLessFallBackToTheDefaults)
{
    // One case sits on the boundary of zero, the other has only negative values; both must look
    // like the default settings.
    const struct {
        double arrow_size, interval, node_size;
    } cases[] = {{0, 0, 0}, {-4, -20, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        directions_.settings.arrowSymbolSize->set_value(c.arrow_size);
        directions_.settings.arrowScreenInterval->set_value(c.interval);
        // The values are set and saved before the command is switched on, so the marks are drawn
        // with these settings in effect.
        directions_.settings.save();
        nodes_.settings.simpleSymbolSize->set_value(c.node_size);
        nodes_.settings.specialSymbolSize->set_value(c.node_size);
        nodes_.settings.save();
        select_in_contents({roads_layer_});
        directions_.run();
        ASSERT_TRUE(directions_.is_on());
        QImage image = draw();
        // The default 20 pixels: arrows at 5, 15, 25 ... units along the road.
        for (auto [x, y] : {std::pair{15.0, 10.0}, {25.0, 10.0}, {50.0, 45.0}, {85.0, 80.0}})
            EXPECT_TRUE(colour_near(image, x, y, arrow_colour, 4)) << x << "," << y;
        EXPECT_EQ(status(), L"Drawing Nodes. Done");
        // run() is a toggle: switching the arrows off here keeps them out of the node picture and
        // lets the next case start from the off state.
        directions_.run();

        nodes_.run();
        ASSERT_TRUE(nodes_.is_on());
        image = draw();
        EXPECT_EQ(at(image, 10, 10), special_colour) << "first vertex";
        EXPECT_EQ(at(image, 50, 10), simple_colour) << "a middle vertex";
        nodes_.run();
    }
}

// The marks follow the map they were switched on for: switched off while
// another map is shown, that map no longer draws them nor starts passes.
TEST_F(ShowMarksTest, SwitchingOffWhileAnotherMapIsShownLeavesTheFirstMapAlone)
{
    // Kept because the focus map changes below, and the test has to return to this very map.
    const IMapPtr first = focus_map();
    select_in_contents({roads_layer_});
    nodes_.run();
    ASSERT_TRUE(nodes_.is_on());
    EXPECT_EQ(at(draw(), 10, 10), special_colour);

    IMapsPtr maps = document_->Maps();
    const IMapPtr second = maps->Create();
    maps->Add(second);
    document_->putref_FocusMap(second);
    ASSERT_EQ(IMapPtr(document_->ActiveView()).get(), second.get());
    // Switches off, although the map now shown is not the one the marks were switched on for.
    nodes_.run();
    EXPECT_FALSE(nodes_.is_on());

    document_->putref_FocusMap(first);
    // Emptied so that the last check can tell: a new pass over the first map would write its
    // message here.
    app_->StatusBar()->put_Message(0, L"");
    const QImage image = draw();
    EXPECT_FALSE(colour_near(image, 10, 10, special_colour));
    EXPECT_EQ(status(), L"") << "a switched-off command still watched the map";
}

// Without a selection the marks cover the whole feature class: features the
// layer's definition query leaves out of its drawing are marked too.
TEST_F(ShowMarksTest, WithoutASelectionTheWholeClassIsMarked)
{
    // The query keeps only the first road in the layer's own drawing; the second road is still in
    // the class.
    IFeatureLayerDefinitionPtr(roads_layer_)->put_DefinitionExpression(L"OBJECTID = 1");
    select_in_contents({roads_layer_});
    nodes_.run();
    EXPECT_EQ(at(draw(), 60, 80), special_colour) << "the first vertex of the road the query leaves out";
    nodes_.run();
    directions_.run();
    // The second road runs from x = 60 to 90 at y = 80, so its arrows fall at 65, 75 and 85; the
    // middle one is looked for.
    EXPECT_TRUE(colour_near(draw(), 75, 80, arrow_colour, 6)) << "its direction";
}

}  // namespace
}  // namespace velkor::test
