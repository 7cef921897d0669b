#include <gtest/gtest.h>

#include "core/progress_tracker_headless.h"
#include "operations/table/graphics_saver.h"
#include "platform/carto/circle_element.h"
#include "platform/carto/graphics_sub_layer.h"
#include "platform/carto/line_element.h"
#include "platform/carto/marker_element.h"
#include "platform/carto/text_element.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

class GraphicsSaverTest : public ::testing::Test {
protected:
    IElementPtr add(IElementPtr element, const std::string& shape, bool selected = false)
    {
        element->put_Geometry(from_wkt(shape));
        IGraphicsContainerPtr(layer)->AddElement(element, 0);
        if (selected)
            IGraphicsContainerSelectPtr(layer)->SelectElement(element);
        return element;
    }
    ITablePtr output(esriGeometryType type)
    {
        return make_table(data.workspace, L"shapes" + std::to_wstring(++tables), type,
                          {{L"ID", esriFieldTypeInteger}, {L"ELEM_TEXT", esriFieldTypeString, 50}});
    }
    void save(ITable* to, bool selected_only)
    {
        GraphicsSaver saver(IGraphicsContainerPtr(layer), selected_only);
        saver.set_output_table(to);
        saver.id_field = static_cast<std::int32_t>(to->FindField(L"ID"));
        saver.text_field = static_cast<std::int32_t>(to->FindField(L"ELEM_TEXT"));
        saver.run(tracker);
    }

    Workspace data;
    HeadlessProgressTracker tracker;
    com::ptr<carto::GraphicsSubLayer> layer = com::make<carto::GraphicsSubLayer>();
    int tables = 0;
};

TEST_F(GraphicsSaverTest, ElementsOfTheOutputTypeBecomeFeatures)
{
    add(com::make<carto::MarkerElement>(), "POINT (1 2)");
    add(com::make<carto::LineElement>(), "LINESTRING (0 0,1 1)", true);
    IElementPtr label = add(com::make<carto::TextElement>(), "POINT (3 4)", true);
    ITextElementPtr(label)->put_Text(L"label");
    add(com::make<carto::MarkerElement>(), "POINT (5 6)");

    ITablePtr points = output(esriGeometryPoint);
    save(points, false);
    EXPECT_EQ(shape_texts(points), (std::vector<std::string>{"POINT (1 2)", "POINT (3 4)", "POINT (5 6)"}));
    EXPECT_EQ(column_values(points, L"ID"), (std::vector<VARIANT>{VARIANT(0), VARIANT(1), VARIANT(2)}));
    EXPECT_EQ(column_values(points, L"ELEM_TEXT"),
              (std::vector<VARIANT>{VARIANT(L""), VARIANT(L"label"), VARIANT(L"")}));

    ITablePtr selected = output(esriGeometryPoint);
    save(selected, true);
    EXPECT_EQ(shape_texts(selected), std::vector<std::string>{"POINT (3 4)"});
}

TEST_F(GraphicsSaverTest, CurvesAreStraightenedAndEmptyContainersWriteNothing)
{
    ITablePtr nothing = output(esriGeometryPolygon);
    save(nothing, false);
    EXPECT_TRUE(shape_texts(nothing).empty());

    add(com::make<carto::CircleElement>(), "CURVEPOLYGON (CIRCULARSTRING (0 0,2 0,0 0))");
    ITablePtr polygons = output(esriGeometryPolygon);
    save(polygons, false);
    const auto shapes = shape_texts(polygons);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].rfind("POLYGON ((", 0), 0u) << shapes[0];
}

}  // namespace
}  // namespace velkor::test
