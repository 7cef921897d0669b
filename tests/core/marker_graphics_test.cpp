/*
 * Runs a headless application, has marker graphics added to its map, and reads them back from the
 * focus map's basic graphics layer. The application is not passed to the code under test, which
 * reaches it just because it is running. That fixes the order: create the application, add and
 * read the graphics, then shut down and show that adding fails.
 */
#include <gtest/gtest.h>

#include "core/marker_graphics.h"
#include "platform/carto/ielement.h"
#include "platform/carto/igraphics_container.h"
#include "platform/carto/isymbol.h"
#include "platform/com/com_error.h"
#include "platform/framework/headless_application.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

std::vector<utils::shared_point_ptr> points_at(std::initializer_list<utils::shared_point> points)
{
    std::vector<utils::shared_point_ptr> result;
    for (const auto& point : points)
        result.push_back(std::make_shared<utils::shared_point>(point));
    return result;
}

TEST(MarkerGraphics, RedMarkersGoToTheBasicGraphicsLayerInOrder)
{
    TempDir dir;
    framework::ApplicationOptions options;
    options.untitled_folder = dir / "untitled";
    options.load_extensions = false;
    auto app = com::make<framework::HeadlessApplication>(options);
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633);

    utils::add_marker_graphics(points_at({{1, 2}, {3, 4}}), utm);
    utils::add_marker_graphics(points_at({{5, 6}}));

    IGraphicsContainerPtr graphics{IMxDocumentPtr(app->Document())->FocusMap()->BasicGraphicsLayer()};
    graphics->Reset();
    // Both add calls append to one layer, so their points come back as a single run of three. Just
    // the first call passes the UTM reference.
    const struct {
        double x, y;
        bool has_reference;
    } expected[] = {{1, 2, true}, {3, 4, true}, {5, 6, false}};
    for (const auto& e : expected) {
        IElementPtr element = graphics->Next();
        ASSERT_TRUE(element);
        IPointPtr point{element->Geometry()};
        ASSERT_TRUE(point);
        EXPECT_EQ(point->X(), e.x);
        EXPECT_EQ(point->Y(), e.y);
        // A point with no reference gives false before IsEqual is reached, so the third row holds
        // without a second null test.
        EXPECT_EQ(static_cast<bool>(point->SpatialReference() && point->SpatialReference()->IsEqual(utm)),
                  e.has_reference);
        ISimpleMarkerSymbolPtr symbol{IMarkerElementPtr(element)->Symbol()};
        ASSERT_TRUE(symbol);
        // The low byte of the value holds red, so 0x0000FF is pure red and not blue.
        EXPECT_EQ(symbol->Color()->RGB(), 0x0000FF);
        EXPECT_EQ(symbol->Size(), 6.0);
        EXPECT_EQ(symbol->Style(), esriSMSCircle);
        EXPECT_FALSE(symbol->Outline());
        EXPECT_EQ(symbol->XOffset(), 0.0);
        EXPECT_EQ(symbol->YOffset(), 0.0);
    }
    EXPECT_FALSE(graphics->Next());
    app->Shutdown();

    EXPECT_THROW(utils::add_marker_graphics(points_at({{1, 2}})), _com_error);  // no application runs
}

}  // namespace
}  // namespace velkor::test
