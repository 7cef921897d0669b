// Convert Grid to Contour, Create Grid from Contours, Convex Hull, Create
// Fishnet and Export Data to KML clicked in the desktop window, as a user
// would: the dialog, the catalog naming the output, the run, the map.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/carto/imap.h"
#include "platform/com/text_encoding.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/progress_window.h"
#include "platform/catalog/gx_dialog_window.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/commands/progress_canceller.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

using catalog::gx_dialog_window;

// Finds the action named after a command's row in the main menu or its sub-menus.
QAction* find_action(QMenu* menu, const QString& name)
{
    // An action without a sub-menu returns a null menu, so this check ends the recursion.
    if (!menu)
        return nullptr;
    // The search goes depth first and the first match wins. An action's own name is compared
    // before its sub-menu is entered, so an action that opens a sub-menu can be found too.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name)
            return action;
        if (QAction* found = find_action(action->menu(), name))
            return found;
    }
    return nullptr;
}

// Lists names from index 0 upwards. The tests rely on a new result standing at index 0, in front
// of the layer it was made from.
std::vector<std::wstring> layer_names(IMap* map)
{
    std::vector<std::wstring> names;
    for (long i = 0; i < map->LayerCount(); ++i)
        names.push_back(map->Layer(i)->Name());
    return names;
}

class SurfaceCommands : public DesktopFixture {
protected:
    void SetUp() override
    {
        // GDAL's drivers have to be registered before the write helpers ask for GTiff or GPKG by
        // name, since an unregistered driver comes back as null.
        start();
        GDALAllRegister();
    }

    // A cone 20 high over 21 x 21 cells of 10 m in UTM 33N.
    fs::path write_cone() const
    {
        const fs::path path = dir_ / "cone.tif";
        // The dataset is closed when the pointer goes out of scope at the return, which flushes
        // the cells to disk before the map opens the file.
        std::unique_ptr<GDALDataset> raster(
            GetGDALDriverManager()->GetDriverByName("GTiff")->Create(path.c_str(), 21, 21, 1, GDT_Float32, nullptr));
        // The origin is the top left corner and the cell height is negative, so rows run
        // southwards: 21 rows of 10 m from 6000210 end at 6000000.
        double transform[6] = {500000, 10, 0, 6000210, 0, -10};
        raster->SetGeoTransform(transform);
        OGRSpatialReference utm;
        utm.importFromEPSG(32633);
        raster->SetSpatialRef(&utm);
        std::vector<float> cells(21 * 21);
        // The centre cell (10, 10) gets 20, the middle of each side 20 - 2 * 10 = 0, and a corner
        // 20 - 2 * 14.14, about -8.3.
        for (int row = 0; row < 21; ++row)
            for (int column = 0; column < 21; ++column)
                cells[row * 21 + column] = static_cast<float>(20.0 - 2 * std::hypot(column - 10.0, row - 10.0));
        EXPECT_EQ(raster->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 21, 21, cells.data(), 21, 21, GDT_Float32, 0, 0,
                                                     nullptr),
                  CE_None);
        return path;
    }

    // One GeoPackage layer of WKT shapes, with a HEIGHT field.
    fs::path write_layer(const std::string& name, OGRwkbGeometryType type,
                         const std::vector<std::pair<std::string, double>>& rows) const
    {
        const fs::path path = dir_ / (name + ".gpkg");
        std::unique_ptr<GDALDataset> dataset(
            GetGDALDriverManager()->GetDriverByName("GPKG")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        // The shapes carry bare UTM numbers, so the layer has to state the zone for them to have a
        // place on the map.
        OGRSpatialReference utm;
        utm.importFromEPSG(32633);
        OGRLayer* layer = dataset->CreateLayer(name.c_str(), &utm, type, nullptr);
        OGRFieldDefn height("HEIGHT", OFTReal);
        layer->CreateField(&height);
        for (const auto& [wkt, value] : rows) {
            OGRFeature feature(layer->GetLayerDefn());
            OGRGeometry* shape = nullptr;
            OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
            // The feature takes ownership of the shape that createFromWkt allocated, so it is not
            // freed here.
            feature.SetGeometryDirectly(shape);
            feature.SetField("HEIGHT", value);
            EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
        // The layer is addressed as the file followed by the layer's name, for example
        // wells.gpkg/wells.
        return path / name;
    }

    // Adds the data and then refreshes the command bars, because the tests read an action's
    // enabled state right afterwards. A failed assertion here leaves only this helper, not the
    // calling test.
    void show(const fs::path& data)
    {
        ASSERT_TRUE(window_->add_data({data.wstring()}).empty());
        window_->command_bars().update();
    }

    QAction* command(const char* name) const { return find_action(main_menu(), QString::fromLatin1(name)); }

    // The catalog's save dialog from "Select File": the test folder and that name.
    void name_output(ui::dialog_driver& driver, const std::wstring& name)
    {
        // The handler runs later, when the window opens, so the name is captured by value: a
        // reference to the parameter could be dangling by then.
        driver.on_next_window([this, name](ui::window_probe& w) {
            w.type(gx_dialog_window::location_id, dir_.path().wstring());
            w.type(gx_dialog_window::name_id, name);
            w.press(IDOK);
        });
    }
};

TEST_F(SurfaceCommands, ConvertGridToContourPutsTheLinesInTheMap)
{
    QAction* action = command("Contour");
    ASSERT_TRUE(action);
    // With no layer in the map the command is disabled. The same action has to become enabled once
    // the cone has been added.
    EXPECT_FALSE(action->isEnabled());
    show(write_cone());
    ASSERT_TRUE(action->isEnabled());
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.type(11613, L"10");
        w.type(11615, L"0");
        // This press opens the save dialog while the present handler is still running, so the
        // handler queued by name_output has to be second in line.
        w.press(11627);
        w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "command_contour.png");
        w.press(IDOK);
    });
    name_output(driver, L"contours");
    // The trigger returns only after the dialogs and the run are over, so both handlers have to be
    // queued before it.
    action->trigger();
    // Nothing pending means that both windows really opened. Otherwise a dialog that never came up
    // could go unnoticed.
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());
    EXPECT_EQ(layer_names(window_->focus_map().get()), (std::vector<std::wstring>{L"contours", L"cone.tif"}));
}

TEST_F(SurfaceCommands, CreateGridCancelledInTheProgressWindowLeavesNoRaster)
{
    show(write_layer(
        "lines", wkbLineString,
        {{"LINESTRING (500000 6000000, 501000 6000000)", 10}, {"LINESTRING (500000 6000500, 501000 6000500)", 20}}));
    QAction* action = command("CreateGrid");
    ASSERT_TRUE(action && action->isEnabled());
    // Created before the trigger, because the test gets no control back until the run has ended.
    velkor::test::ProgressCanceller canceller;
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.choose(11705, L"HEIGHT [Double]");
        w.type(11708, L"1");
        w.press(11716);
        w.press(IDOK);
    });
    name_output(driver, L"dem");
    action->trigger();
    canceller.stop();
    // Without a press in the progress window the checks below would say nothing about cancelling.
    ASSERT_TRUE(canceller.pressed());
    EXPECT_EQ(driver.last_message(), L"Operation was cancelled by the user");
    EXPECT_FALSE(fs::exists(dir_ / "dem"));
    EXPECT_EQ(window_->focus_map()->LayerCount(), 1);
}

TEST_F(SurfaceCommands, ConvexHullAndFishnetAddTheirResults)
{
    show(write_layer("wells", wkbPoint,
                     {{"POINT (500000 6000000)", 1}, {"POINT (500100 6000000)", 2}, {"POINT (500050 6000100)", 3}}));
    QAction* hull = command("ConvexHull");
    ASSERT_TRUE(hull && hull->isEnabled());
    {
        // Each command gets a driver of its own, and the block ends its life before the next one
        // is made.
        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& w) {
            w.press(12409);
            w.press(IDOK);
        });
        name_output(driver, L"hull");
        hull->trigger();
        EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());
    }
    QAction* fishnet = command("CreateFishnet");
    ASSERT_TRUE(fishnet && fishnet->isEnabled());
    {
        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& w) {
            // The custom extent is chosen first, then its bounds are typed: 500000 to 500300
            // across and 6000000 to 6000200 up. With 3 columns and 2 rows each cell is 100 m
            // square.
            w.choose(15405, L"<Custom>");
            w.type(15407, L"500000");
            w.type(15409, L"6000000");
            w.type(15408, L"500300");
            w.type(15406, L"6000200");
            w.type(15411, L"3");
            w.tick(15422);
            w.type(15410, L"2");
            w.choose(15419, L"Polygon");
            w.press(15403);
            w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "command_create_fishnet.png");
            w.press(IDOK);
        });
        name_output(driver, L"net");
        fishnet->trigger();
        EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());
    }
    // Each result goes to the front, so the order is the reverse of the order of making.
    EXPECT_EQ(layer_names(window_->focus_map().get()), (std::vector<std::wstring>{L"net", L"hull", L"wells"}));
    std::unique_ptr<GDALDataset> net(GDALDataset::Open((dir_ / "net.shp").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(net);
    // As polygons the net has one feature per cell, 3 * 2 = 6.
    EXPECT_EQ(net->GetLayer(0)->GetFeatureCount(), 6);
}

TEST_F(SurfaceCommands, ExportDataToKmlWritesAFileGdalReads)
{
    show(write_layer("wells", wkbPoint, {{"POINT (500000 6000000)", 1}, {"POINT (500100 6000000)", 2}}));
    QAction* action = command("Export2Kml");
    ASSERT_TRUE(action && action->isEnabled());
    ui::dialog_driver driver;
    driver.on_next_window([this](ui::window_probe& w) {
        w.tick(554, false);
        // The path is typed straight into the dialog, so no handler for the catalog's save dialog
        // is queued here.
        w.type(532, (dir_ / "wells.kml").wstring());
        w.press(IDOK);
    });
    action->trigger();
    EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());
    std::unique_ptr<GDALDataset> kml(GDALDataset::Open((dir_ / "wells.kml").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(kml);
    // The count is summed over the layers, so it does not depend on how the writer divides the
    // points among them.
    GIntBig features = 0;
    for (OGRLayer* layer : kml->GetLayers())
        features += layer->GetFeatureCount();
    EXPECT_EQ(features, 2);
}

}  // namespace
}  // namespace velkor::test
