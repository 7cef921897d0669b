/*
 * Exercises drawing elements and the graphics container that holds them, through their COM
 * interfaces. Each test builds fresh objects, changes them and reads the state back, so the tests
 * share nothing and can run in any order. Saving is checked by sending an element through a memory
 * stream and comparing the loaded object with the saved one. The other tests cover who owns a
 * shape, how moving a group reaches its members, and how the container's walk and selection react
 * when elements are deleted. Refusals are expected as _com_error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/carto/circle_element.h"
#include "platform/carto/composite_graphics_layer.h"
#include "platform/carto/ellipse_element.h"
#include "platform/carto/group_element.h"
#include "platform/carto/line_element.h"
#include "platform/carto/marker_element.h"
#include "platform/carto/polygon_element.h"
#include "platform/carto/rectangle_element.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/carto/text_element.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_stream.h"
#include "platform/com/property_set.h"
#include "tests/platform/carto/shapes.h"

namespace carto::test {
namespace {

// Gives back a second object built from the saved bytes: the loader is handed just the stream, so
// the kind of element has to be found in what was written.
IElementPtr through_stream(IElement* element)
{
    auto stream = com::make<com::MemoryStream>();
    OleSaveToStream(IPersistStreamPtr(element), stream);
    // Saving leaves the position after the last byte written; without the rewind the load would
    // start there and find nothing.
    stream->Seek(0, STREAM_SEEK_SET);
    return IElementPtr(OleLoadFromStream(stream));
}

TEST(Elements, EveryKindKeepsShapeSymbolAndPropertiesThroughAStream)
{
    auto red = make_rgb_color(255, 0, 0);
    auto marker = com::make<SimpleMarkerSymbol>();
    marker->put_Size(6);
    marker->put_Color(red);
    auto wgs84 = create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326);

    const struct {
        IElementPtr element;
        IGeometryPtr shape;
    } cases[] = {
        {com::make<MarkerElement>(), point(1, 2)},
        {com::make<LineElement>(), polyline({{0, 0}, {1, 1}, {2, 0}})},
        {com::make<PolygonElement>(), polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}})},
        {com::make<RectangleElement>(), polygon({{0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 0}})},
        {com::make<CircleElement>(), circle(5, 5, 2)},
        {com::make<EllipseElement>(), ellipse(0, 0, 4, 0.5, 0.3)},
        {com::make<TextElement>(), point(-3, 7)},
    };
    for (const auto& c : cases) {
        // The reference goes onto the shape before the element takes it. The element keeps a copy,
        // so a reference put on afterwards would not reach the stored geometry.
        c.shape->put_SpatialReference(wgs84);
        c.element->put_Geometry(c.shape);
        IElementPropertiesPtr properties(c.element);
        properties->put_Name(L"label \u00e9");
        auto bag = com::make<com::PropertySet>();
        bag->SetProperty(L"Ver_", VARIANT(std::int32_t{1}));
        bag->SetProperty(L"text_", VARIANT(L"<b>x</b>"));
        properties->put_CustomProperty(VARIANT(IPropertySetPtr(bag.get())));
        // The pointer is null for an element without this interface, so the symbol goes to the
        // marker case and the other kinds keep what they start with.
        if (IMarkerElementPtr m{c.element})
            m->put_Symbol(marker);
        if (ITextElementPtr t{c.element})
            t->put_Text(L"Hello");

        auto loaded = through_stream(c.element);
        ASSERT_TRUE(loaded);
        const auto type = properties->Type();
        SCOPED_TRACE(testing::Message() << "element type " << std::string(type.begin(), type.end()));
        EXPECT_TRUE(same_shape(loaded->Geometry(), c.shape));
        EXPECT_TRUE(IClonePtr(loaded)->IsEqual(IClonePtr(c.element)));
        IElementPropertiesPtr loaded_properties(loaded);
        EXPECT_EQ(loaded_properties->Name(), L"label \u00e9");
        EXPECT_EQ(loaded_properties->Type(), properties->Type());
        // The bag comes back in a VARIANT as a plain object pointer; asking it for IPropertySet
        // gives null if something else was restored.
        IPropertySetPtr loaded_bag(loaded_properties->CustomProperty().punkVal());
        ASSERT_TRUE(loaded_bag);
        EXPECT_EQ(loaded_bag->GetProperty(L"text_").bstrVal(), L"<b>x</b>");
        if (IMarkerElementPtr m{loaded}) {
            EXPECT_TRUE(IClonePtr(m->Symbol())->IsEqual(IClonePtr(marker)));
        }
        if (ITextElementPtr t{loaded}) {
            EXPECT_EQ(t->Text(), L"Hello");
        }
    }
}

TEST(Elements, TakeOnlyTheShapesTheyShow)
{
    const struct {
        IElementPtr element;
        IGeometryPtr wrong;
    } cases[] = {
        {com::make<MarkerElement>(), polyline({{0, 0}, {1, 1}})},
        {com::make<TextElement>(), polygon({{0, 0}, {0, 1}, {1, 1}, {0, 0}})},
        {com::make<LineElement>(), point(0, 0)},
        {com::make<PolygonElement>(), polyline({{0, 0}, {1, 1}})},
        {com::make<CircleElement>(), point(0, 0)},
    };
    for (const auto& c : cases) {
        // The error code is part of the contract, so the exception is caught and its value
        // compared; EXPECT_THROW would accept a _com_error with another code.
        try {
            c.element->put_Geometry(c.wrong);
            ADD_FAILURE() << "accepted a wrong shape";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_INVALIDARG);
        }
        // The element was new and had no shape, so a refusal must leave it with none; a shape
        // stored before the check would show up here.
        EXPECT_EQ(c.element->Geometry(), nullptr);
    }
    // A rectangle given an envelope shows it as a polygon.
    auto rectangle = com::make<RectangleElement>();
    rectangle->put_Geometry(envelope(0, 0, 4, 2));
    EXPECT_EQ(rectangle->Geometry()->GeometryType(), esriGeometryPolygon);
    // Four by two gives 8, which also shows that the corners follow the ring in order: a crossed
    // ring would not enclose that area.
    EXPECT_DOUBLE_EQ(IAreaPtr(rectangle->Geometry())->Area(), 8);
}

TEST(Elements, ShapesAreCopiesAndMovesShiftEveryCoordinate)
{
    auto element = com::make<CircleElement>();
    auto shape = circle(0, 0, 1);
    element->put_Geometry(shape);
    com::ptr<ITransform2D>(element)->Move(10, -5);
    EXPECT_TRUE(same_shape(shape, circle(0, 0, 1))) << "the caller's shape is not moved";
    EXPECT_TRUE(same_shape(element->Geometry(), circle(10, -5, 1)));
    // Geometry() hands out a copy too, so emptying the result leaves the element's own circle
    // whole.
    element->Geometry()->SetEmpty();
    EXPECT_FALSE(element->Geometry()->IsEmpty());

    auto group = com::make<GroupElement>();
    auto marker = com::make<MarkerElement>();
    marker->put_Geometry(point(1, 1));
    group->AddElement(marker);
    group->AddElement(element);
    // The moved circle spans x 9..11 and y -6..-4. Joined with the marker at (1, 1) this gives
    // xmin 1, ymin -6 and xmax 11.
    auto bounds = IEnvelopePtr(group->Geometry());
    EXPECT_DOUBLE_EQ(bounds->XMin(), 1);
    EXPECT_DOUBLE_EQ(bounds->YMin(), -6);
    EXPECT_DOUBLE_EQ(bounds->XMax(), 11);
    com::ptr<ITransform2D>(group)->Move(1, 1);
    // The group holds the elements themselves, not copies: the marker goes from (1, 1) to (2, 2),
    // seen through the pointer the test kept.
    EXPECT_TRUE(same_shape(marker->Geometry(), point(2, 2)));
    // A group inside itself would make a walk over its members endless.
    EXPECT_THROW(group->AddElement(group), _com_error);
    auto loaded = IGroupElementPtr(through_stream(group));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ElementCount(), 2);
    EXPECT_TRUE(same_shape(loaded->Element(0)->Geometry(), point(2, 2)));
}

TEST(GraphicsContainer, WalksSelectsAndDeletesInDrawingOrder)
{
    auto layer = com::make<CompositeGraphicsLayer>();
    IGraphicsContainerPtr container(layer);
    IGraphicsContainerSelectPtr select(layer);
    std::vector<IElementPtr> elements;
    for (int i = 0; i < 4; ++i) {
        auto marker = com::make<MarkerElement>();
        marker->put_Geometry(point(i, i));
        container->AddElement(marker, 0);
        elements.emplace_back(marker);
    }
    EXPECT_THROW(container->AddElement(elements[0], 0), _com_error);
    select->SelectElement(elements[3]);
    select->SelectElement(elements[1]);
    EXPECT_EQ(select->ElementSelectionCount(), 2);
    // The calls selected 3 and then 1, yet index 0 gives elements[1]: the selection is listed in
    // drawing order, not in the order of the calls.
    EXPECT_EQ(select->SelectedElement(0), elements[1]);

    // Deleting behind the walk's position does not skip an element.
    container->Reset();
    EXPECT_EQ(container->Next(), elements[0]);
    EXPECT_EQ(container->Next(), elements[1]);
    // Two elements have been given out, so the walk stands at index 2. This deletion moves
    // elements[2] down to index 1, and the position has to step back with it, or the next call
    // would give elements[3].
    container->DeleteElement(elements[0]);
    EXPECT_EQ(container->Next(), elements[2]);
    EXPECT_EQ(container->Next(), elements[3]);
    EXPECT_EQ(container->Next(), nullptr);

    auto stranger = com::make<MarkerElement>();
    EXPECT_THROW(select->SelectElement(stranger), _com_error);
    EXPECT_THROW(container->DeleteElement(stranger), _com_error);
    // This element is still selected. Deleting it must take it out of the selection as well, which
    // leaves elements[1] and a count of 1.
    container->DeleteElement(elements[3]);
    EXPECT_FALSE(select->ElementSelected(elements[3]));
    EXPECT_EQ(select->ElementSelectionCount(), 1);

    // The parent is held by a temporary pointer that is gone after this statement, so the sublayer
    // has to be usable without the caller keeping its parent.
    auto sub = com::make<CompositeGraphicsLayer>()->AddLayer(L"notes", nullptr);
    EXPECT_TRUE(IGraphicsContainerPtr(sub));
    layer->AddLayer(L"notes", nullptr);
    EXPECT_THROW(layer->AddLayer(L"notes", nullptr), _com_error);
    EXPECT_EQ(ILayerPtr(layer->FindLayer(L"notes"))->Name(), L"notes");
}

}  // namespace
}  // namespace carto::test
