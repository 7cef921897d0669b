// Typed properties: text forms, parsing of stored and edited text, clamping,
// validation, and reading their values from a real registry key.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/bool_property.h"
#include "config/color_property.h"
#include "config/double_property.h"
#include "config/enum_items.h"
#include "config/int_property.h"
#include "config/simple_symbol_style_property.h"
#include "config/spatial_reference_property.h"
#include "config/string_property.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/config/settings_fixture.h"

namespace velkor::config::test {
namespace {

// A key of the test's registry to load properties from.
class PropertyLoad : public SettingsTest {
protected:
    void SetUp() override
    {
        // The base class must run first, since it points the registry at the test's folder. A key
        // created earlier would land elsewhere.
        SettingsTest::SetUp();
        key = win::registry_key::create(HKEY_CURRENT_USER, component_key(L"PropertyTest"));
    }

    // Stores `value` as "v" and lets the property load it.
    void load(PropertyBase& property, const win::registry_value& value)
    {
        // Stores under the property's own name, so a second load with the same name overwrites the
        // first value. That lets the loops below share one key.
        key.set_value(property.name(), value);
        property.load(key.handle());
    }

    win::registry_key key;
};

struct text_case {
    const wchar_t* stored;
    const wchar_t* text;  // the property's text afterwards
};

TEST_F(PropertyLoad, BoolIsFalseOnlyForZero)
{
    // The text is compared as a whole and not parsed as a number: "00" and " 0" count as true, and
    // so does the empty text. The property starts as false, so a result of 1 must come from the
    // load.
    const text_case cases[] = {{L"0", L"0"}, {L"1", L"1"}, {L"", L"1"}, {L"00", L"1"}, {L"false", L"1"}, {L" 0", L"1"}};
    for (const auto& c : cases) {
        BoolProperty property(L"v", L"", L"", false);
        load(property, text_value(c.stored));
        EXPECT_EQ(property.text(), c.text) << testing::PrintToString(std::wstring(c.stored));
        EXPECT_EQ(property.value(), property.text() == L"1");
    }
}

TEST_F(PropertyLoad, StoredIntegersAreClampedAndEditedOnesAreNot)
{
    // The same text goes through both paths: a load corrects the number, while an edit keeps it
    // and leaves the complaint to validation.
    struct int_case {
        const wchar_t* text;
        int stored;  // after a load, non-negative with range [2, 10]
        int edited;  // typed in an editor
    };
    // Parsing skips leading blanks, takes a sign and stops at the first other character, so " +4x"
    // is 4 and "abc" is 0. A load then clamps: -5 and 0 become 2, 50 becomes 10. The eleven-digit
    // number saturates at INT_MAX when edited and ends at 10 when loaded.
    const int_case cases[] = {
        {L"-5", 2, -5},  {L"50", 10, 50}, {L"7", 7, 7},     {L"abc", 2, 0},
        {L" +4x", 4, 4}, {L"", 2, 0},     {L"\t-1", 2, -1}, {L"99999999999", 10, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        IntProperty property(L"v", L"Count", L"", 5);
        property.set_non_negative(true);
        property.set_range(2, 10);
        load(property, text_value(c.text));
        EXPECT_EQ(property.value(), c.stored);
        EXPECT_EQ(property.text(), std::to_wstring(c.stored));
        // Loaded values of 2 and 10 pass too, so both bounds belong to the range.
        EXPECT_EQ(property.validation_message(), L"");

        // Works on the object just loaded; the edited text replaces the clamped value without
        // being clamped itself.
        property.set_from_text(c.text);
        EXPECT_EQ(property.value(), c.edited);
        EXPECT_EQ(property.validation_message(),
                  c.edited >= 2 && c.edited <= 10 ? L"" : L"The value must be in range (2,10)");
    }
}

TEST_F(PropertyLoad, IntegerFlagsWithoutRange)
{
    // Without the flag a negative number survives the load, and the trailing "abc" is dropped.
    IntProperty negative_allowed(L"v", L"", L"", 1);
    load(negative_allowed, text_value(L"-12abc"));
    EXPECT_EQ(negative_allowed.value(), -12);

    IntProperty non_negative(L"v", L"", L"", 1);
    non_negative.set_non_negative(true);
    // With no range set, the flag alone raises -12 to 0 on loading. set_value below does not
    // correct its -3.
    load(non_negative, text_value(L"-12"));
    EXPECT_EQ(non_negative.value(), 0);
    // The flag alone is never a validation failure.
    non_negative.set_value(-3);
    EXPECT_EQ(non_negative.validation_message(), L"");

    // A range needs lo < hi.
    IntProperty same_bounds(L"v", L"", L"", 1);
    // Equal bounds leave the property without a range, so the 50 loaded next is neither clamped to
    // 3 nor reported.
    same_bounds.set_range(3, 3);
    EXPECT_FALSE(same_bounds.range());
    load(same_bounds, text_value(L"50"));
    EXPECT_EQ(same_bounds.value(), 50);
    EXPECT_EQ(same_bounds.validation_message(), L"");
}

TEST_F(PropertyLoad, DoublesKeepTheirValueOnUnparsableText)
{
    // A result of 7 means that the text was refused and the initial value stayed. Unlike integers,
    // a number with a tail such as "2x" or "3.25 " is refused whole. Leading blanks and a single
    // plus are accepted, and empty text gives 0 although a lone blank does not. A decimal comma,
    // an overflowing exponent and a non-ASCII digit are refused as well.
    const text_case cases[] = {
        {L"1.5", L"1.5"}, {L"  3.25", L"3.25"}, {L"-0.5", L"-0.5"}, {L"+2", L"2"},    {L"1e3", L"1000"},
        {L"", L"0"},      {L"2x", L"7"},        {L"3.25 ", L"7"},   {L"abc", L"7"},   {L" ", L"7"},
        {L"1,5", L"7"},   {L"--1", L"7"},       {L"+-1", L"7"},     {L"1e999", L"7"}, {L"\u0661", L"7"},
    };
    for (const auto& c : cases) {
        DoubleProperty property(L"v", L"", L"", 7.0);
        load(property, text_value(c.stored));
        EXPECT_EQ(property.text(), c.text) << testing::PrintToString(std::wstring(c.stored));
    }
}

TEST_F(PropertyLoad, DoublesSurviveASaveAndALoadBitForBit)
{
    // Includes values that need 17 significant digits and both ends of the positive range, where a
    // text form with fixed precision would lose bits.
    const double values[] = {0.1 + 0.2,
                             1.0 / 3.0,
                             123456789.123,
                             4.0,
                             -2.5e-300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()};
    for (const double value : values) {
        DoubleProperty saved(L"v", L"", L"", value);
        ASSERT_TRUE(saved.save(key.handle()));
        // Starts at 0.0, which is not among the values, so a load that did nothing would show.
        // EXPECT_EQ compares exactly, where EXPECT_DOUBLE_EQ would let a few last-place units
        // pass.
        DoubleProperty loaded(L"v", L"", L"", 0.0);
        loaded.load(key.handle());
        EXPECT_EQ(loaded.value(), value) << testing::PrintToString(saved.text());
    }
    // The text has as many digits as reading back needs and no more: 17 for this sum, and a bare
    // "20" for a whole number.
    EXPECT_EQ(DoubleProperty(L"v", L"", L"", 0.1 + 0.2).text(), L"0.30000000000000004");
    EXPECT_EQ(DoubleProperty(L"v", L"", L"", 20.0).text(), L"20");
}

TEST_F(PropertyLoad, ColorsAreWholeUnsignedNumbers)
{
    // The largest accepted number is 4294967295, the top of 32 unsigned bits. One more is refused
    // and leaves the initial 250 instead of wrapping to 0. A sign, a fraction or a trailing letter
    // is refused too, while empty text gives 0.
    const text_case cases[] = {
        {L"255", L"255"}, {L" 9868800", L"9868800"}, {L"4294967295", L"4294967295"}, {L"", L"0"},
        {L"12a", L"250"}, {L"-1", L"250"},           {L"4294967296", L"250"},        {L"1.5", L"250"}};
    for (const auto& c : cases) {
        ColorProperty property(L"v", L"", L"", 250);
        load(property, text_value(c.stored));
        EXPECT_EQ(property.text(), c.text) << testing::PrintToString(std::wstring(c.stored));
    }
}

TEST_F(PropertyLoad, StringsKeepEveryCharacter)
{
    // The last character lies beyond the 16-bit range, so its stored UTF-16 form takes a surrogate
    // pair that the load has to join again.
    const std::wstring text = L"Stra\u00DFe \u00F7 \u6771\u4EAC \U0001F600";
    StringProperty saved(L"v", L"", L"", text);
    ASSERT_TRUE(saved.save(key.handle()));
    EXPECT_EQ(key.value(L"v"), text_value(text));

    StringProperty loaded(L"v", L"", L"", L"ID");
    loaded.load(key.handle());
    EXPECT_EQ(loaded.value(), text);
}

TEST_F(PropertyLoad, StoredTextStopsAtItsFirstNulAndLongTextIsNotRead)
{
    StringProperty property(L"v", L"", L"", L"ID");
    // The explicit length of 5 keeps the inner NUL, at which the plain pointer constructor would
    // stop. The flag stores a terminating NUL as well, and neither "cd" nor the terminator reaches
    // the value.
    load(property, {REG_SZ, win::utf16le_bytes(std::wstring(L"ab\0cd", 5), true)});
    EXPECT_EQ(property.value(), L"ab");
    load(property, {REG_SZ, win::utf16le_bytes(L"with NUL", true)});
    EXPECT_EQ(property.value(), L"with NUL");

    const std::wstring longest(1024, L'x');
    load(property, text_value(longest));
    EXPECT_EQ(property.value(), longest);
    // With 1025 characters the property still holds the 1024 from the load before; the added y
    // would show if the longer text had been taken.
    load(property, text_value(longest + L"y"));
    EXPECT_EQ(property.value(), longest);

    // A missing value changes nothing.
    StringProperty missing(L"absent", L"", L"", L"default");
    missing.load(key.handle());
    EXPECT_EQ(missing.value(), L"default");
}

TEST_F(PropertyLoad, MarkerStylesAreStoredByName)
{
    // Names must match exactly: a small "x" and "Square " with a trailing blank are unknown. An
    // unknown name gives Circle, although the property starts at style 4, so refused text resets
    // this property where a number property would keep its value.
    const text_case cases[] = {{L"Circle", L"Circle"}, {L"Square", L"Square"},   {L"Cross", L"Cross"},
                               {L"X", L"X"},           {L"Diamond", L"Diamond"}, {L"Triangle", L"Circle"},
                               {L"x", L"Circle"},      {L"", L"Circle"},         {L"Square ", L"Circle"}};
    for (const auto& c : cases) {
        SimpleSymbolStyleProperty property(L"v", L"", L"", 4);
        load(property, text_value(c.stored));
        EXPECT_EQ(property.text(), c.text) << testing::PrintToString(std::wstring(c.stored));
    }
    // A number without a style name is kept as given, and its text is "Unknown".
    SimpleSymbolStyleProperty property(L"v", L"", L"", 7);
    EXPECT_EQ(property.text(), L"Unknown");
}

TEST_F(PropertyLoad, EnumerationsAcceptOnlyTheirItemsAsDwords)
{
    struct enum_case {
        win::registry_value stored;
        esriGeometryType expected;
    };
    // Acceptance takes three things: the type REG_DWORD, a full four bytes, and a number among the
    // property's items. The number 1 fails the last, the two-byte value the second, and text,
    // binary and QWORD the first. In those cases the initial polygon stays.
    const enum_case cases[] = {
        {number_value(3), esriGeometryPolyline},
        {number_value(4), esriGeometryPolygon},
        {number_value(1), esriGeometryPolygon},
        {text_value(L"3"), esriGeometryPolygon},
        {{REG_BINARY, {3, 0, 0, 0}}, esriGeometryPolygon},
        {{REG_QWORD, {3, 0, 0, 0, 0, 0, 0, 0}}, esriGeometryPolygon},
        {{REG_DWORD, {3, 0}}, esriGeometryPolygon},
    };
    for (const auto& c : cases) {
        FishnetGeometryTypeProperty property(L"v", L"Geometry type", esriGeometryPolygon);
        load(property, c.stored);
        EXPECT_EQ(property.value, c.expected);
    }

    FishnetGeometryTypeProperty saved(L"v", L"", esriGeometryPolyline);
    ASSERT_TRUE(saved.save(key.handle()));
    EXPECT_EQ(key.value(L"v"), number_value(3));
}

TEST(EnumItems, AreListedByAscendingNumberWithTheirLabels)
{
    FishnetGeometryTypeProperty geometry(L"GeometryType", L"Geometry type", esriGeometryPolygon);
    // The map's keys are the numbers that get stored, not list positions, so they may start above
    // 0 and have gaps, as with 1, 1001 and 1002 below.
    EXPECT_EQ(geometry.items(), (EnumPropertyBase::item_map{{3, L"Polyline"}, {4, L"Polygon"}}));
    EXPECT_EQ(FishnetIndexStyleProperty::labels(),
              (EnumPropertyBase::item_map{{1, L"Numbers (0,1,2,...)"}, {2, L"Letters"}, {3, L"Numbers (1,2,3,...)"}}));
    EXPECT_EQ(CentroidPolylineLocationProperty::labels(),
              (EnumPropertyBase::item_map{{1, L"Center point"}, {1001, L"FROM point"}, {1002, L"TO point"}}));
    EXPECT_EQ(AltModeProperty::labels(),
              (EnumPropertyBase::item_map{{0, L"Clamped to Ground"}, {1, L"Relative to Ground"}, {2, L"Absolute"}}));
    EXPECT_EQ(ESRIUnitsProperty::labels().size(), 13u);
    EXPECT_EQ(ESRIUnitsProperty::labels().at(esriDecimalDegrees), L"Degrees");
    EXPECT_EQ(ESRIUnitsProperty::labels().at(esriNauticalMiles), L"Nautical Miles");
    EXPECT_EQ(CreateSpatialIndexProperty::labels().at(3), L"Create only if source index exists");
    EXPECT_EQ(SplitPolylinesSplitMethodProperty::labels().at(5), L"By another layer");
    EXPECT_EQ(Features2PointsPointCategoryProperty::labels().at(4), L"Fixed interval between points");
    EXPECT_EQ(ExtractionSourceProperty::labels().at(4), L"Chosen layer");
    // The description is the label unless one is given.
    EXPECT_EQ(geometry.description(), L"Geometry type");
}

TEST(EditedText, MarksAChangeEvenWhenTheParserRefusesIt)
{
    DoubleProperty size(L"v", L"", L"", 4.0);
    // True means that the text differs from the current one. 4.0 has the text "4", so entering "4"
    // is no edit.
    EXPECT_FALSE(size.read_edited_text(L"4"));
    EXPECT_TRUE(size.read_edited_text(L"4.5"));
    EXPECT_EQ(size.value(), 4.5);
    // The refused "big" still counts as an edit, but the value stays 4.5. A caller cannot conclude
    // from true that the value changed.
    EXPECT_TRUE(size.read_edited_text(L"big"));
    EXPECT_EQ(size.value(), 4.5);

    BoolProperty flag(L"v", L"", L"", true);
    EXPECT_FALSE(flag.read_checked(true));
    EXPECT_TRUE(flag.read_checked(false));
    EXPECT_EQ(flag.text(), L"0");

    ColorProperty color(L"v", L"", L"", 250);
    EXPECT_FALSE(color.read_color(250));
    EXPECT_TRUE(color.read_color(200));
    EXPECT_EQ(color.text(), L"200");

    AltUnitsProperty units(L"v", L"", 0);
    EXPECT_FALSE(units.read_selected(0));
    // The argument is the item's number, as in the enumeration's map, and choosing the current one
    // reports no change.
    EXPECT_TRUE(units.read_selected(1));
    EXPECT_EQ(units.value, 1);
}

class SpatialReferenceSetting : public PropertyLoad {};

TEST_F(SpatialReferenceSetting, StoresEsriTextAndReadsTheSameSystemBack)
{
    const ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateSpatialReference(32633);
    SpatialReferenceProperty saved(L"v", L"Output projection", create_unknown_coordinate_system());
    // An unknown system has empty text, which is also what the property gives after loading
    // unusable text.
    EXPECT_EQ(saved.text(), L"");
    EXPECT_EQ(saved.description(), L"Output projection");
    EXPECT_TRUE(saved.read_chosen(utm));
    // The clone is another object with the same content, so the comparison goes by content and not
    // by pointer. A null choice is ignored, and the text checked next is still that of the first
    // choice.
    EXPECT_FALSE(saved.read_chosen(utm->Clone()));
    EXPECT_FALSE(saved.read_chosen(nullptr));
    EXPECT_EQ(saved.text(), IESRISpatialReferencePtr(utm)->exportToESRISpatialReference());
    ASSERT_TRUE(saved.save(key.handle()));

    SpatialReferenceProperty loaded(L"v", L"Output projection", create_unknown_coordinate_system());
    loaded.load(key.handle());
    // The conversion asks the object for the projected interface and gives null if it has none, so
    // this fails if the unknown system from the constructor is still in place.
    ASSERT_TRUE(IProjectedCoordinateSystemPtr(loaded.value()));
    EXPECT_TRUE(loaded.value()->IsEqual(utm.get()));
}

TEST_F(SpatialReferenceSetting, TextThatNamesNoSystemGivesAnUnknownOne)
{
    for (const wchar_t* stored : {L"", L"not a coordinate system", L"PROJCS[broken"}) {
        // Starts from a known system, so an unknown result shows that the failed load replaced the
        // value instead of keeping it.
        SpatialReferenceProperty property(L"v", L"",
                                          create_spatial_reference_environment()->CreateSpatialReference(4326));
        load(property, text_value(stored));
        EXPECT_TRUE(IUnknownCoordinateSystemPtr(property.value())) << testing::PrintToString(std::wstring(stored));
        EXPECT_EQ(property.text(), L"");
    }
}

}  // namespace
}  // namespace velkor::config::test
