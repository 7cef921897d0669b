// The callout element's stored form and balloon layout, and the style list.
#include <gtest/gtest.h>

#include <algorithm>

#include "callout/callout_element.h"
#include "callout/callout_service.h"
#include "platform/carto/polygon_element.h"
#include "platform/com/memory_stream.h"
#include "platform/com/property_set.h"
#include "platform/com/stream_io.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint_collection.h"

namespace velkor {
namespace {

// A callout read from its own stream layout: placed, never drawn.
com::ptr<CCalloutElement> loaded_callout(const std::map<std::wstring, std::vector<std::uint8_t>>& resources,
                                         double dx = 1.5, double dy = -1.0)
{
    // The stream is written by hand in the order Load takes it: a 16-bit 2, the anchor's class id
    // with x and y, six lengths in inches, the style, the text and then the resources. No field
    // carries a tag, so a value added or moved here shifts the ones after it.
    auto stream = com::make<com::MemoryStream>();
    com::write_value<std::uint16_t>(*stream, 2);
    com::write_guid(*stream, CLSID_Point);
    com::write_value(*stream, 500.0);
    com::write_value(*stream, 250.0);
    // The third and fourth values are the body's offset from the anchor and the sixth is the
    // arrow's shift. The tests read them back as dxInch 1.5 and arrowShiftInch 0.25.
    for (const double inches : {2.0, 1.0, dx, dy, 0.125, 0.25})
        com::write_value(*stream, inches);
    callout_style_presets().at(4).write(*stream);
    com::write_counted_string(*stream, L"<b>Body</b>");
    // The count comes first, then address, byte length and bytes for each resource. A std::map
    // iterates in key order, so "int:Empty" is entry 0 and "int:Photo" entry 1.
    com::write_value<std::uint32_t>(*stream, static_cast<std::uint32_t>(resources.size()));
    for (const auto& [address, bytes] : resources) {
        com::write_counted_string(*stream, address);
        com::write_value<std::uint32_t>(*stream, static_cast<std::uint32_t>(bytes.size()));
        com::write_bytes(*stream, bytes);
    }
    // Writing leaves the position at the end, so without the rewind Load would find nothing to
    // read.
    stream->Seek(0, STREAM_SEEK_SET);
    auto callout = com::make<CCalloutElement>();
    callout->Load(stream);
    return callout;
}

TEST(CalloutElement, StoredFormOpensAsAPolygonAndComesBackWhole)
{
    // One resource has no bytes on purpose: it must come back as an entry with an empty value, not
    // be dropped.
    const std::map<std::wstring, std::vector<std::uint8_t>> resources{{L"int:Empty", {}}, {L"int:Photo", {1, 2, 3}}};
    auto callout = loaded_callout(resources);
    auto saved = com::make<com::MemoryStream>();
    // The true asks Save to clear the dirty flag, which is why the next check expects S_FALSE.
    callout->Save(saved, true);
    EXPECT_EQ(callout->IsDirty(), S_FALSE);

    // What a reader without callouts gets: a polygon element named XCallout.
    saved->Seek(0, STREAM_SEEK_SET);
    IElementPtr stored(com::create_instance(CLSID_PolygonElement));
    IPersistStreamPtr(stored)->Load(saved);
    EXPECT_EQ(IElementPropertiesPtr(stored)->Name(), L"XCallout");
    IPointCollectionPtr outline(stored->Geometry());
    ASSERT_TRUE(outline);
    ASSERT_GT(outline->PointCount(), 0);
    // A callout never drawn still keeps its anchor as the first vertex.
    EXPECT_DOUBLE_EQ(outline->Point(0)->X(), 500.0);
    EXPECT_DOUBLE_EQ(outline->Point(0)->Y(), 250.0);

    // The polygon is turned back into a callout from its name and its custom property set.
    IElementPtr restored = ElementFromStoredElement(stored);
    // The raw pointer only borrows the object; restored holds the reference and must outlive back.
    auto* back = dynamic_cast<CCalloutElement*>(restored.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), L"<b>Body</b>");
    EXPECT_EQ(back->style(), callout_style_presets().at(4));
    EXPECT_DOUBLE_EQ(back->placement().dxInch, 1.5);
    EXPECT_DOUBLE_EQ(back->placement().arrowShiftInch, 0.25);
    EXPECT_EQ(back->body().resources(), resources);

    // Any other element is left as it is.
    IElementPropertiesPtr(stored)->put_Name(L"Lake");
    // The property set still holds the whole callout here. Only the name changed, so the name
    // alone is enough to have the element passed over, and the result is null.
    EXPECT_FALSE(ElementFromStoredElement(stored));
}

// A stored callout whose property set lacks entries opens with what is
// there; a missing entry keeps its default.
TEST(CalloutElement, AStoredFormWithMissingEntriesOpensWithWhatIsThere)
{
    using resource_map = std::map<std::wstring, std::vector<std::uint8_t>>;
    const resource_map resources{{L"int:Empty", {}}, {L"int:Photo", {1, 2, 3}}};
    // Each case takes keys out of the property set and names what must remain. Without resVal_1
    // the second resource is dropped, not kept with empty bytes, while "int:Empty", whose value is
    // stored but empty, stays. Without numRes no resource is read, although the values themselves
    // are still in the set.
    const struct {
        const char* what;
        std::vector<std::wstring> missing;
        std::wstring text;
        resource_map resources;
    } cases[] = {
        {"nothing missing", {}, L"<b>Body</b>", resources},
        {"no text", {L"text_"}, L"", resources},
        {"no sizes", {L"wInch_", L"hInch_", L"dxInch_"}, L"<b>Body</b>", resources},
        {"no bytes for the second entry", {L"resVal_1"}, L"<b>Body</b>", {{L"int:Empty", {}}}},
        {"no count", {L"numRes"}, L"<b>Body</b>", {}},
    };
    // Every case saves and loads a new element, so keys taken out for one case cannot affect the
    // next.
    for (const auto& c : cases) {
        auto saved = com::make<com::MemoryStream>();
        loaded_callout(resources)->Save(saved, true);
        saved->Seek(0, STREAM_SEEK_SET);
        IElementPtr stored(com::create_instance(CLSID_PolygonElement));
        IPersistStreamPtr(stored)->Load(saved);
        IElementPropertiesPtr properties(stored);
        IPropertySetPtr all(properties->CustomProperty().punkVal());
        ASSERT_TRUE(all) << c.what;
        // The keys that stay are copied to a new set, which then replaces the element's own; name
        // and geometry remain as Save wrote them.
        auto kept = com::make<com::PropertySet>();
        for (const auto& [key, value] : all->GetAllProperties())
            if (std::find(c.missing.begin(), c.missing.end(), key) == c.missing.end())
                kept->SetProperty(key, value);
        properties->put_CustomProperty(VARIANT(IPropertySetPtr(kept.get())));

        IElementPtr restored = ElementFromStoredElement(stored);
        auto* back = dynamic_cast<CCalloutElement*>(restored.get());
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->text(), c.text) << c.what;
        EXPECT_EQ(back->body().resources(), c.resources) << c.what;
        EXPECT_EQ(back->style(), callout_style_presets().at(4)) << c.what;
    }
}

// The body's centre is the offset times the resolution. For 1.5, -1.0 at 100 dpi that is 150,
// -100, and half of 220 x 120 around it gives 40, -160, 260, -40. The body is then 40 pixels from
// the anchor both ways, the tie. The arrow's base on the left edge starts 25 pixels from the end
// at -40, at -65, and runs 12 further to -77.
TEST(CalloutElement, BalloonLayoutByAnchorPlace)
{
    // 2 x 1 inches of content and a 0.1 inch margin at 100 dpi: a body of
    // 220 x 120 pixels; the arrow 12 pixels wide, 25 from the body's ends.
    struct Case {
        const char* what;
        double dx, dy;
        BalloonLayout expected;
    };
    const Case cases[] = {
        {"anchor inside", 0, 0, {-110, -60, 110, 60, false}},
        {"straight below", 0, -1.5, {-110, -210, 110, -90, true, -6, -91, 6, -91, 3}},
        // Equal distances go to the side; the arrow is pulled back from the
        // body's far end.
        {"below left, a tie", 1.5, -1.0, {40, -160, 260, -40, true, 40, -77, 40, -65, 0}},
        {"above right", -1.5, 1.0, {-260, 40, -40, 160, true, -41, 65, -41, 77, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The anchor is put at pixel 0, 0, so the expected numbers are plain offsets from it.
        const BalloonLayout b = loaded_callout({}, c.dx, c.dy)->LayoutBalloon(100, 0, 0);
        const BalloonLayout& e = c.expected;
        EXPECT_EQ((std::vector<long>{b.left, b.top, b.right, b.bottom}),
                  (std::vector<long>{e.left, e.top, e.right, e.bottom}));
        EXPECT_EQ(b.arrow, e.arrow);
        // With the anchor inside the body there is no arrow, and the table gives no side or base
        // points to compare.
        if (!e.arrow)
            continue;
        EXPECT_EQ(b.side, e.side);
        EXPECT_EQ((std::vector<long>{b.base1_x, b.base1_y, b.base2_x, b.base2_y}),
                  (std::vector<long>{e.base1_x, e.base1_y, e.base2_x, e.base2_y}));
    }
}

TEST(CalloutService, StartingTwiceKeepsOneOfEachPreset)
{
    CalloutService service;
    service.start(nullptr);
    service.start(nullptr);
    // The second start must find the presets already listed; appending them again would give 24.
    ASSERT_EQ(service.style_count(), 12u);
    EXPECT_EQ(service.style_at(0).name, L"Standard");
    CalloutStyle custom = callout_style_presets().at(11);
    custom.name = L"Standard";
    // Styles are matched by name. "Standard" is taken, so the new one replaces entry 0 in place
    // and the count stays 12; "Custom" matches nothing and becomes the 13th.
    service.add_or_replace_style(custom);
    EXPECT_EQ(service.style_count(), 12u);
    EXPECT_EQ(service.style_at(0), custom);
    custom.name = L"Custom";
    service.add_or_replace_style(custom);
    EXPECT_EQ(service.style_count(), 13u);
    service.stop();
}

}  // namespace
}  // namespace velkor
