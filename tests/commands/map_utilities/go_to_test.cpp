/*
 * Checks the commands that hand the current map view to an outside map service or viewer, by
 * reading the address they ask the desktop to open. A test sets the map's coordinate system and
 * extent, executes a command, then takes the last address recorded by the dialog_driver and
 * compares the numbers in it with hand-worked values or with bounds computed by GDAL. The
 * placemark command is followed further, into the file it writes, the permissions of its folder
 * and the point at which it asks for a viewer. One test replaces a desktop tool through PATH,
 * which is shared by the whole process and so is put back afterwards.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "commands/go_to_actions.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <ogr_spatialref.h>

#include "platform/framework/map_canvas.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/support/dialog_driver.h"
#include "platform/xml/document.h"
#include "core/resource_text.h"
#include "res/string_ids.h"
#include "tests/support/temp_dir.h"
#include "tests/core_ui/dialogs/dialog_fixture.h"

namespace velkor::test {
namespace {

IEnvelopePtr extent_in(long code, double xmin, double ymin, double xmax, double ymax)
{
    // A code of 0 leaves the envelope without a spatial reference; any other code is attached to
    // it as its coordinate system.
    IEnvelopePtr extent(create_geometry(esriGeometryEnvelope));
    extent->PutCoords(xmin, ymin, xmax, ymax);
    if (code)
        IGeometryPtr(extent)->put_SpatialReference(
            create_spatial_reference_environment()->CreateSpatialReference(code));
    return extent;
}

// The geographic bounds of a projected extent, computed by GDAL itself.
Bounds gdal_geographic_bounds(int code, double xmin, double ymin, double xmax, double ymax)
{
    OGRSpatialReference source, target;
    source.importFromEPSG(code);
    target.importFromEPSG(4326);
    // EPSG defines 4326 with latitude first. The traditional order makes x the longitude on
    // output, so that xmin and xmax below are longitudes.
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(&source, &target));
    Bounds b;
    // Straight edges in the projected system are curved in degrees, so the corners alone can miss
    // the true extremes. GDAL adds 21 points along each edge to catch them.
    transform->TransformBounds(xmin, ymin, xmax, ymax, &b.xmin, &b.ymin, &b.xmax, &b.ymax, 21);
    return b;
}

// Reads the number that follows `key`, after skipping `index` separators. In "&ll=45.0,15.0&spn=",
// key "&ll=" with ',' and index 1 moves past the first comma and gives 15; stod stops by itself at
// the '&'.
double number_after(const std::wstring& text, const std::wstring& key, wchar_t separator = 0, int index = 0)
{
    std::size_t at = text.find(key);
    EXPECT_NE(at, std::wstring::npos) << std::string(key.begin(), key.end());
    at += key.size();
    for (int i = 0; i < index; ++i)
        at = text.find(separator, at) + 1;
    return std::stod(text.substr(at));
}

class GoToTest : public DialogFixture {
protected:
    // The map takes over the extent's own coordinate system before the extent is set, so that the
    // view and its coordinates are in the same system.
    void show(IEnvelopePtr extent)
    {
        focus_map()->putref_SpatialReference(IGeometryPtr(extent)->SpatialReference());
        IActiveViewPtr(focus_map())->put_Extent(extent);
    }

    // Gives the text of the latest entry only if it is an address. An empty result therefore means
    // that nothing was shown, or that something else, such as a message, came last.
    std::wstring opened(ui::dialog_driver& driver)
    {
        const auto shown = driver.shown();
        return shown.empty() || shown.back().window != "url" ? std::wstring() : shown.back().text;
    }
};

TEST_F(GoToTest, GoogleMapsGetsTheCentreAndSpanOfTheView)
{
    ui::dialog_driver driver;
    GoToGoogleMaps command;
    EXPECT_FALSE(command.is_enabled(app_.get())) << "a map without a coordinate system";

    show(extent_in(4326, 10, 40, 20, 50));
    ASSERT_TRUE(command.is_enabled(app_.get()));
    command.execute(app_.get());
    const std::wstring url = opened(driver);
    EXPECT_EQ(url.find(L"https://"), 0u);
    // Latitude comes first in both pairs: the centre is (40 + 50) / 2 = 45 and (10 + 20) / 2 = 15,
    // and the span is 10 by 10 degrees. Twelve decimals are part of the expected text.
    const std::wstring tail = L"&ll=45.000000000000,15.000000000000&spn=10.000000000000,10.000000000000";
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail);

    const struct {
        double xmin, ymin, xmax, ymax;
    } utm33[] = {
        {450000, 5000000, 550000, 5100000},
        {300000, 4400000, 320000, 4410000},
        {600000, 6600000, 700000, 6900000},
    };
    // For projected views the centre and span must come from the geographic bounds of the whole
    // extent. Converting just the centre point would give a slightly different latitude.
    for (const auto& c : utm33) {
        show(extent_in(32633, c.xmin, c.ymin, c.xmax, c.ymax));
        command.execute(app_.get());
        const std::wstring url = opened(driver);
        const Bounds expected = gdal_geographic_bounds(32633, c.xmin, c.ymin, c.xmax, c.ymax);
        EXPECT_NEAR(number_after(url, L"&ll="), (expected.ymin + expected.ymax) / 2, 1e-6);
        EXPECT_NEAR(number_after(url, L"&ll=", L',', 1), (expected.xmin + expected.xmax) / 2, 1e-6);
        EXPECT_NEAR(number_after(url, L"&spn="), expected.ymax - expected.ymin, 1e-6);
        EXPECT_NEAR(number_after(url, L"&spn=", L',', 1), expected.xmax - expected.xmin, 1e-6);
    }
}

TEST_F(GoToTest, MicrosoftLiveGetsAZoomLevelFromTheGroundResolution)
{
    // The pairs sit on both sides of the limits: 0.18288 still gives 19 while 0.2 gives 18, and
    // 26822.4 still gives 2 while 26822.5 gives 1. Resolutions beyond either end stay at 19 or 1,
    // including 0.
    const struct {
        double resolution;
        int level;
    } levels[] = {{0, 19}, {0.1, 19}, {0.18288, 19}, {0.2, 18}, {100, 10}, {26822.4, 2}, {26822.5, 1}, {1e6, 1}};
    for (const auto& c : levels)
        EXPECT_EQ(microsoft_live_level(c.resolution), c.level) << c.resolution;

    // 60 km across 800 pixels of the map window: about 80 m a pixel.
    QWidget main_window;
    // Parented to main_window, which deletes it; the command needs the canvas for its size in
    // pixels.
    auto* canvas = new framework::MapCanvas(&main_window);
    canvas->resize(800, 600);
    app_->set_main_window(&main_window);
    // The extent has the canvas's 4:3 shape, so 60000 / 800 and 45000 / 600 agree on 75 m a pixel
    // and neither side has to be stretched.
    show(extent_in(32633, 470000, 5000000, 530000, 5045000));
    ui::dialog_driver driver;
    GoToMicrosoftLive command;
    command.execute(app_.get());
    const std::wstring url = opened(driver);
    EXPECT_NE(url.find(L"/default.aspx?v=2&cp="), std::wstring::npos);
    EXPECT_NE(url.find(L"&lvl=10&style=h&tilt=-90&dir=0&trfc=1&encType=1&alt=-1000"), std::wstring::npos)
        << std::string(url.begin(), url.end());
    // The longitude follows the '~'. The middle of the extent is x = 500000, which lies on the
    // central meridian of UTM zone 33, exactly 15 degrees.
    EXPECT_NEAR(number_after(url, L"~"), 15.0, 1e-9);
    // main_window is a local, so the application must let go of it before it is destroyed.
    app_->set_main_window(nullptr);
}

TEST_F(GoToTest, GoogleEarthOpensAPlacemarkOfTheView)
{
    GoToGoogleEarth without_viewer(false);
    show(extent_in(4326, 10, 40, 20, 50));
    EXPECT_FALSE(without_viewer.is_enabled(app_.get()));

    GoToGoogleEarth command(true);
    EXPECT_TRUE(command.is_enabled(app_.get()));
    ui::dialog_driver driver;
    // The second pass moves the east edge from 20 to 30 and so the centre longitude from 15 to 20,
    // which shows that the placemark is written again on each use.
    for (double east : {20.0, 30.0}) {
        show(extent_in(4326, 10, 40, east, 50));
        command.execute(app_.get());
        ASSERT_EQ(opened(driver), L"file://" + command.placemark_file_path().wstring());
        xml::Document placemark;
        ASSERT_TRUE(placemark.load_file(command.placemark_file_path()));
        EXPECT_EQ(placemark.select_single(L"kml/Placemark/LookAt/longitude").text(),
                  GoToBaseCmd::to_text((10 + east) / 2));
        EXPECT_EQ(placemark.select_single(L"kml/Placemark/LookAt/latitude").text(), L"45.000000000000");
        EXPECT_EQ(placemark.select_single(L"kml/Placemark/LookAt/range").text(), L"0.000000000000");
    }
    EXPECT_EQ(command.placemark_file_path().filename(), "velkor_synchr.kml");
    // A folder of its own that only the user can enter: nobody else can swap
    // the file the desktop opens or read where the user looked.
    const std::filesystem::path folder = command.placemark_file_path().parent_path();
    EXPECT_NE(folder, std::filesystem::temp_directory_path());
    struct stat info {};
    // lstat does not follow a symbolic link, so a link standing in for the folder would fail the
    // directory check.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask keeps the set-id and sticky bits as well as the permissions, so the mode has to be
    // exactly 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_TRUE(driver.messages().empty());
}

// Making the command (as the host does at every start) asks the desktop
// nothing; the first use asks, and says so when no program opens KML files.
// A placemark the desktop does not open is said, not dropped in silence.
TEST_F(GoToTest, GoogleEarthSaysSoWhenTheDesktopOpensNoPlacemark)
{
    GoToGoogleEarth command(true);
    show(extent_in(4326, 10, 40, 20, 50));
    ui::dialog_driver driver;
    // The command was told that a viewer exists, so the failure met here is that of opening the
    // address itself.
    driver.open_no_address();
    command.execute(app_.get());
    EXPECT_EQ(driver.last_message(), load_string(res::str::no_viewer_text));
}

TEST_F(GoToTest, GoogleEarthAsksTheDesktopForAViewerOnlyWhenUsed)
{
    TempDir bin;
    const std::filesystem::path asked = bin / "asked";
    {
        // The inner block closes the stream, so the script is completely written before it can be
        // run.
        std::ofstream script(bin / "xdg-mime");
        script << "#!/bin/sh\necho \"$@\" >> '" << asked.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-mime", std::filesystem::perms::owner_all);
    // Copied into a string because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.path().string() + ":" + old_path).c_str(), 1);

    GoToGoogleEarth command;
    show(extent_in(4326, 10, 40, 20, 50));
    // Until the desktop has been asked, the command counts as enabled; the answer obtained by
    // execute turns it off, as the last check shows.
    EXPECT_TRUE(command.is_enabled(app_.get()));
    EXPECT_FALSE(std::filesystem::exists(asked));
    ui::dialog_driver driver;
    command.execute(app_.get());
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_TRUE(std::filesystem::exists(asked));
    EXPECT_EQ(driver.last_message(), load_string(res::str::no_viewer_text));
    EXPECT_EQ(opened(driver), L"");
    EXPECT_FALSE(command.is_enabled(app_.get()));
}

}  // namespace
}  // namespace velkor::test
