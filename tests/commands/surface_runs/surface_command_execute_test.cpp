// A click on each surface, hull and fishnet command as a user makes it: the
// dialog seeded from the settings, the output named in the catalog's save
// dialog, the run, and the result in the map.
#include <gtest/gtest.h>

#include <map>

#include <ogr_core.h>

#include <cmath>

#include "commands/surface_command_execute.h"
#include "config/create_contour_config.h"
#include "config/create_fishnet_config.h"
#include "config/config.h"
#include "config/create_grid_config.h"
#include "core/progress_tracker_headless.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/iraster_layer.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"

namespace velkor::test {
namespace {

// Calls the execute functions directly with the application, the settings and a progress tracker,
// without going through a menu. Each test fills the map, sets the stored values and queues its
// window handlers before the call, because the call returns only when its dialogs are closed. The
// command's own dialog takes the first handler and the catalog's save dialog, opened from inside
// it, takes the second. Results are then read from the focus map, where a new layer stands at
// index 0. The two numbers here are the save dialog's fields for folder and name.
constexpr int gx_location = 1001;
constexpr int gx_name = 1004;

// Reads the names in map order, so a comparison checks the order of the layers as well as their
// presence.
std::vector<std::wstring> layer_names(IMap* map)
{
    std::vector<std::wstring> names;
    for (long i = 0; i < map->LayerCount(); ++i)
        names.push_back(map->Layer(i)->Name());
    return names;
}

class SurfaceCommandClick : public SurfaceDialogFixture {
protected:
    // The catalog's save dialog, shown from "Select File": the test folder
    // and that name.
    void name_output_in_catalog(ui::dialog_driver& driver, const std::wstring& name)
    {
        // The name is captured by value because the handler runs only when the window opens, after
        // this helper has returned.
        driver.on_next_window([this, name](ui::window_probe& w) {
            w.type(gx_location, dir_.path().wstring());
            w.type(gx_name, name);
            w.press(IDOK);
        });
    }

    HeadlessProgressTracker tracker_;
};

TEST_F(SurfaceCommandClick, ConvertGridToContourTracesTheBandIntoANamedOutput)
{
    // The cone peaks at 20 in cell (10, 10), falls to 0 at the middle of each side and goes below
    // 0 in the corners.
    add_raster_layer(write_raster("cone.tif", 21, 21, 10.0, 500000, 6000000,
                                  [](int column, int row) { return 20.0 - 2 * std::hypot(column - 10.0, row - 10.0); }),
                     L"Cone");
    config::Config<config::CreateContourConfig, res::str::create_contour_caption, 10012> settings;
    // The name is followed all the way: from the setting into the dialog's field, and from there
    // into a field of the output.
    settings.zFieldName->set_value(L"ELEV");
    settings.addDataToCurMap->set_value(true);
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(11629).text, L"ELEV");
        w.type(11613, L"10");
        w.type(11615, L"0");
        w.press(11627);
        w.press(IDOK);
    });
    name_output_in_catalog(driver, L"contours");
    execute_create_contours(app_.get(), settings, tracker_);
    ASSERT_EQ(layer_names(focus_map().get()), (std::vector<std::wstring>{L"contours", L"Cone"}));
    // The new layer is at index 0, in front of the cone.
    IFeatureClassPtr output = IFeatureLayerPtr(focus_map()->Layer(0))->FeatureClass();
    EXPECT_EQ(ITablePtr(output)->FindField(L"ELEV"), 2);
    // A step of 10 gives one line at 0 and one at 10. The value 20 is met only at the peak, which
    // makes no line.
    EXPECT_EQ(ITablePtr(output)->RowCount(nullptr), 2);
}

TEST_F(SurfaceCommandClick, CreateGridFromContoursAddsARasterLayer)
{
    add_feature_layer(write_features("contours", wkbLineString, {{"HEIGHT", OFTReal}},
                                     {{"LINESTRING (500000 6000000, 501000 6000000)", {"10"}},
                                      {"LINESTRING (500000 6000500, 501000 6000500)", {"20"}}})
                          .get(),
                      L"Contours");
    config::Config<config::CreateGridConfig, res::str::create_grid_caption, 10015> settings;
    // The least size of 11 lies below the 50 that the dialog works out (500 / 10), so it does not
    // change the proposal.
    settings.minGridSize->set_value(11);
    // The raster type decides the extension: the output is named dem and the layer's file is
    // dem.tif.
    settings.gxRasterType->value = GxRasterType_Tiff;
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        // The shorter side in ten steps.
        EXPECT_EQ(w.state(11708).text, L"50");
        w.choose(11705, L"HEIGHT [Double]");
        w.press(11716);
        w.press(IDOK);
    });
    name_output_in_catalog(driver, L"dem");
    execute_create_grid(app_.get(), settings, tracker_);
    ASSERT_EQ(focus_map()->LayerCount(), 2);
    IRasterLayerPtr layer{focus_map()->Layer(0)};
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->FilePath(), path_of("dem.tif"));
    // One more than the number of steps along each side: 1000 / 50 + 1 = 21 columns and 500 / 50 +
    // 1 = 11 rows.
    EXPECT_EQ(layer->ColumnCount(), 21);
    EXPECT_EQ(layer->RowCount(), 11);
}

// A stored size below the least, negative ones too, reaches the dialog as the least.
TEST_F(SurfaceCommandClick, CreateGridTakesAStoredSizeBelowTheLeastAsTheLeast)
{
    add_feature_layer(write_features("contours", wkbLineString, {{"HEIGHT", OFTReal}},
                                     {{"LINESTRING (500000 6000000, 501000 6000000)", {"10"}},
                                      {"LINESTRING (500000 6000500, 501000 6000500)", {"20"}}})
                          .get(),
                      L"Contours");
    // Holds the text the dialog showed for each stored size, filled in by the handler while the
    // window is open.
    std::map<long, std::wstring> cell_size;
    // The first value, 2, is the least itself and serves as the reference for the other three.
    for (const long stored : {2L, 1L, 0L, -5L}) {
        config::Config<config::CreateGridConfig, res::str::create_grid_caption, 10015> settings;
        settings.minGridSize->set_value(stored);
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            cell_size[stored] = w.state(11708).text;
            // Cancel ends the command before an output is asked for, so no save dialog has to be
            // handled and the rounds add nothing to the map.
            w.press(IDCANCEL);
        });
        execute_create_grid(app_.get(), settings, tracker_);
    }
    // All four dialogs must have opened. Without this check the lookups below would insert empty
    // texts for missing entries and find them equal.
    ASSERT_EQ(cell_size.size(), 4u);
    for (const long stored : {1L, 0L, -5L})
        EXPECT_EQ(cell_size[stored], cell_size[2]) << stored;
}

TEST_F(SurfaceCommandClick, ConvexHullWrapsTheLayerAndAlwaysShowsTheResult)
{
    add_feature_layer(
        write_features("wells", wkbPoint, {},
                       {{"POINT (500000 6000000)", {}}, {"POINT (500100 6000000)", {}}, {"POINT (500050 6000100)", {}}})
            .get(),
        L"Wells");
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        w.press(12409);
        w.press(IDOK);
    });
    name_output_in_catalog(driver, L"hull");
    // This command takes no settings, so nothing could switch off adding the result to the map.
    execute_convex_hull(app_.get(), tracker_);
    ASSERT_EQ(layer_names(focus_map().get()), (std::vector<std::wstring>{L"hull", L"Wells"}));
    IFeatureClassPtr output = IFeatureLayerPtr(focus_map()->Layer(0))->FeatureClass();
    // No grouping field is chosen, so the three wells share one hull.
    ASSERT_EQ(ITablePtr(output)->RowCount(nullptr), 1);
    // The wells lie between 500000 and 500100 across and the third one, at 500050, is inside that
    // range, so the hull is 100 wide.
    EXPECT_NEAR(IGeoDatasetPtr(output)->Extent()->Width(), 100.0, 1e-6);
}

TEST_F(SurfaceCommandClick, CreateFishnetTakesItsSettingsAndCoversTheView)
{
    // The map has no layer here, so the test supplies both the coordinate system and the view that
    // the net is laid over.
    focus_map()->putref_SpatialReference(projected(32633).get());
    IEnvelopePtr view(create_geometry(esriGeometryEnvelope));
    view->PutCoords(500000, 6000000, 501000, 6000600);
    IActiveViewPtr(focus_map())->put_Extent(view.get());
    config::Config<config::CreateFishnetConfig, res::str::create_fishnet_caption, 10044> settings;
    // Both counts are out of range on purpose: 20000 is brought down to 10000 and 0 is brought up
    // to 1 when the dialog opens.
    settings.RowCount->set_value(20000);
    settings.ColumnCount->set_value(0);
    settings.useRowsCount->set_value(true);
    settings.useColsCount->set_value(true);
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        // Counts beyond the limits open at the limits.
        EXPECT_EQ(w.state(15410).text, L"10000");
        EXPECT_EQ(w.state(15411).text, L"1");
        // Small counts replace the limits before OK, so the run does not build a net of ten
        // thousand rows.
        w.type(15410, L"2");
        w.type(15411, L"3");
        w.press(15403);
        w.press(IDOK);
    });
    name_output_in_catalog(driver, L"net");
    execute_create_fishnet(app_.get(), settings, tracker_);
    ASSERT_EQ(layer_names(focus_map().get()), std::vector<std::wstring>{L"net"});
    IFeatureClassPtr output = IFeatureLayerPtr(focus_map()->Layer(0))->FeatureClass();
    EXPECT_GT(ITablePtr(output)->RowCount(nullptr), 0);
    IEnvelopePtr extent = IGeoDatasetPtr(output)->Extent();
    // The left edge is compared with the extent read back from the map, not with the 500000 put in
    // above, so the check still holds if the view has adjusted its extent.
    EXPECT_NEAR(extent->XMin(), IActiveViewPtr(focus_map())->Extent()->XMin(), 1e-6);
}

TEST_F(SurfaceCommandClick, CancelInADialogEndsTheCommandWithNothingMade)
{
    add_raster_layer(write_raster("flat.tif", 3, 3, 1.0, 0, 0, [](int, int) { return 1.0; }), L"Flat");
    config::Config<config::CreateContourConfig, res::str::create_contour_caption, 10012> settings;
    ui::dialog_driver driver;
    // Only one handler is queued, since a cancelled dialog never gets as far as the save dialog.
    driver.on_next_window([](ui::window_probe& w) { w.press(IDCANCEL); });
    execute_create_contours(app_.get(), settings, tracker_);
    // The one layer is the raster added at the start.
    EXPECT_EQ(focus_map()->LayerCount(), 1);
}

}  // namespace
}  // namespace velkor::test
