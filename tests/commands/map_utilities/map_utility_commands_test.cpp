// The map utility commands clicked in the desktop window as the host
// starts it: the display toggles, Auto Save, the go-to and layer commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include <filesystem>
#include <memory>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "config/auto_save_config.h"
#include "config/config.h"
#include "platform/carto/imap.h"
#include "platform/framework/map_canvas.h"
#include "res/string_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// "roads" in roads.gpkg (UTM 33N): one line of three vertices.
fs::path write_roads(const fs::path& folder)
{
    GDALAllRegister();
    const fs::path path = folder / "roads.gpkg";
    // A GeoPackage created with zero size, zero bands and GDT_Unknown holds vector layers only.
    // The unique_ptr closes the dataset when the function returns, which writes the data out
    // before the caller adds the path to the map.
    std::unique_ptr<GDALDataset> dataset(
        GetGDALDriverManager()->GetDriverByName("GPKG")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRLayer* layer = dataset->CreateLayer("roads", &utm, wkbLineString, nullptr);
    OGRFeature feature(layer->GetLayerDefn());
    OGRGeometry* shape = nullptr;
    OGRGeometryFactory::createFromWkt("LINESTRING(500000 5000000,500100 5000000,500100 5000100)", nullptr, &shape);
    // SetGeometryDirectly hands the geometry to the feature, which frees it, so `shape` must not
    // be destroyed here.
    feature.SetGeometryDirectly(shape);
    EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    return path;
}

// Starts the window with the roads layer loaded and selected in the table of contents, so that
// commands depending on the selection find a layer. The final command bar update refreshes the
// state of the actions before a test looks at it.
class MapUtilityCommands : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        // A class inside the geopackage is addressed as a path below the file, roads.gpkg/roads;
        // an empty result means nothing failed to load.
        ASSERT_TRUE(window_->add_data({(write_roads(dir_.path()) / "roads").wstring()}).empty());
        window_->document()->CurrentContentsView()->put_SelectedItem(
            VARIANT(IUnknownPtr(window_->focus_map()->Layer(0))));
        window_->command_bars().update();
    }

    // Looks an action up by object name among all descendants of the window; nullptr when there is
    // none, so tests assert the result before using it.
    QAction* command(const char* name) const
    {
        for (QAction* action : window_->findChildren<QAction*>())
            if (action->objectName() == QString::fromLatin1(name))
                return action;
        return nullptr;
    }

    // How many pixels of the map view have the colour.
    long pixels_of(const QColor& colour)
    {
        // Pending drawing has to finish first, or the count would come from an outdated picture.
        window_->settle();
        const QImage& picture = window_->canvas()->picture();
        long count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == colour;
        return count;
    }
};

TEST_F(MapUtilityCommands, ShowNodesIsACheckedToggleOverTheMapView)
{
    QAction* show_nodes = command("ShowNodes");
    ASSERT_TRUE(show_nodes);
    ASSERT_TRUE(show_nodes->isEnabled());
    const QColor special(200, 0, 0);
    // The baseline: nothing else in the view has this exact colour, so later matches can only come
    // from the marks.
    EXPECT_EQ(pixels_of(special), 0);
    show_nodes->trigger();
    window_->command_bars().update();
    EXPECT_TRUE(show_nodes->isChecked());
    EXPECT_GT(pixels_of(special), 0) << "the first and last vertex";
    window_->show();  // a window never shown pictures a blank map view
    window_->save_picture(
        QString::fromStdString((fs::path(VELKOR_SCREENSHOT_DIR) / "command_show_nodes.png").string()));
    show_nodes->trigger();
    window_->command_bars().update();
    EXPECT_FALSE(show_nodes->isChecked());
    EXPECT_EQ(pixels_of(special), 0);
}

TEST_F(MapUtilityCommands, AutoSaveFlipsTheStoredSwitch)
{
    QAction* auto_save = command("AutoSave");
    ASSERT_TRUE(auto_save);
    // Loads a new settings object on each call, so the value comes from the store and not from
    // what the command holds in memory.
    auto stored = [] {
        config::Config<config::AutoSaveConfig, res::str::auto_save_name_text, 0> settings;
        settings.load();
        return settings.AutoSaveEnabled->value();
    };
    EXPECT_FALSE(stored());
    auto_save->trigger();
    window_->command_bars().update();
    EXPECT_TRUE(stored());
    EXPECT_TRUE(auto_save->isChecked());
    auto_save->trigger();
    EXPECT_FALSE(stored());
}

TEST_F(MapUtilityCommands, GoToGoogleMapsOpensTheViewInTheBrowser)
{
    QAction* go_to = command("GoToGoogleMaps");
    ASSERT_TRUE(go_to);
    ASSERT_TRUE(go_to->isEnabled()) << "the map has a projected coordinate system";
    // The driver has to exist before the trigger in order to record the address the command opens.
    ui::dialog_driver driver;
    go_to->trigger();
    ASSERT_FALSE(driver.shown().empty());
    EXPECT_EQ(driver.shown().back().window, "url");
    // Easting 500000 is the central meridian of zone 33, 15 degrees east, and northing 5000000
    // lies at about 45.15 degrees north, hence a latitude starting with "45.".
    EXPECT_NE(driver.shown().back().text.find(L"https://maps.google.com/maps?&t=k&hl=en&ll=45."), std::wstring::npos);
}

}  // namespace
}  // namespace velkor::test
