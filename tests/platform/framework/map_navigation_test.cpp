/*
 * Takes one navigation object through zooms, a pan and moves in its history, and compares the
 * map's extent after each step. The steps share one map and run in order, so each expected extent
 * follows from the one before. Rectangles are in device pixels with y running down, while extents
 * have y running up.
 */
#include "platform/framework/map_navigation.h"

#include <gtest/gtest.h>

#include "platform/carto/display_transformation.h"
#include "platform/carto/map.h"

namespace framework {
namespace {

// Reads the extent from the map, not from the navigation, so the steps also prove that the map
// itself was moved.
carto::MapRect extent_of(IMap* map)
{
    carto::MapRect rect;
    carto::map_rect_of(IActiveViewPtr(map)->Extent(), rect);
    return rect;
}

TEST(MapNavigationTest, ZoomsPansAndWalksTheExtentHistory)
{
    auto map = com::make<carto::Map>();
    IActiveViewPtr(map)->put_Extent(carto::envelope_of({0, 0, 100, 100}, nullptr));
    MapNavigation navigation{IMapPtr(map)};
    navigation.set_device_size(100, 100);

    const struct {
        const char* what;
        std::function<void()> act;
        carto::MapRect expected;
    } steps[] = {
        {"rectangle zoom in",
         [&] {
             // The top left quarter of the device: pixels 0 to 50 downwards are map y 100 to 50.
             navigation.zoom_in({0, 0, 50, 50});
         },
         {0, 50, 50, 100}},
        {"click zoom in halves about the point",
         [&] {
             // A rectangle without size is a click. At 0.5 units a pixel it falls on (12.5, 87.5),
             // and 25 units about that give 0 to 25 and 75 to 100.
             navigation.zoom_in({25, 25, 25, 25});
         },
         {0, 75, 25, 100}},
        {"click zoom out doubles about the point",
         [&] {
             navigation.zoom_out({50, 50, 50, 50});
         },
         {-12.5, 62.5, 37.5, 112.5}},
        {"pan follows the drag", [&] { navigation.pan_by(-50, 50); }, {12.5, 87.5, 62.5, 137.5}},
        {"previous", [&] { navigation.previous(); }, {-12.5, 62.5, 37.5, 112.5}},
        {"previous again", [&] { navigation.previous(); }, {0, 75, 25, 100}},
        {"next", [&] { navigation.next(); }, {-12.5, 62.5, 37.5, 112.5}},
        {"rectangle zoom out fits the view into the rectangle",
         [&] {
             // The 50 units shown must fit into 50 of the 100 pixels, so the view grows to 100
             // units about the same centre.
             navigation.zoom_out({25, 25, 75, 75});
         },
         {-37.5, 37.5, 62.5, 137.5}},
    };
    for (const auto& step : steps) {
        step.act();
        const carto::MapRect shown = extent_of(IMapPtr(map));
        EXPECT_NEAR(shown.xmin, step.expected.xmin, 1e-9) << step.what;
        EXPECT_NEAR(shown.ymin, step.expected.ymin, 1e-9) << step.what;
        EXPECT_NEAR(shown.xmax, step.expected.xmax, 1e-9) << step.what;
        EXPECT_NEAR(shown.ymax, step.expected.ymax, 1e-9) << step.what;
    }
    // A new zoom after going back drops the extents ahead.
    navigation.previous();
    // This rectangle is the whole device, yet the zoom still counts as a new step in the history.
    navigation.zoom_in({0, 0, 100, 100});
    EXPECT_FALSE(navigation.has_next());
    EXPECT_TRUE(navigation.has_previous());
}

}  // namespace
}  // namespace framework
