/*
 * Pins the exact text that the conversion helpers give for wide and narrow strings, type codes,
 * dates, variants, COM errors and GUIDs. Most tests run a table of inputs and expected results
 * through one loop and stream the input or a row name, so a failure points at its row. Several
 * tables also fix what comes back for null, empty or malformed input, which callers can tell apart
 * only by the exact result. The tests share no fixture; the one piece of state outside a test body
 * is the thread's error information, which is set and used up within a single test.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "core/bad_variant_cast.h"
#include "core/guid.h"
#include "core/text_conversions.h"
#include "core/value_text.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"

namespace {

// Serves both directions: the encoding test reads `wide` and expects `utf8`, the decoding test
// does the reverse. An empty expected side means either empty input or input refused as a whole.
struct Utf8Case {
    const char* name;
    std::wstring wide;
    std::string utf8;
};

TEST(Utf8, EncodesUtf16UnitsByTheRules)
{
    // The table relies on a wchar_t wide enough to hold 0x110000 in one unit. A surrogate pair is
    // joined: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, the same bytes as
    // the single unit above it. A lone low surrogate is encoded as three bytes, but a high
    // surrogate without its partner empties the whole result, even the 'a' before it. The split
    // literals stop the hex escape from swallowing the following "b".
    const std::vector<Utf8Case> cases = {
        {"ascii", L"abc", "abc"},
        {"two bytes", L"\u00e9", "\xC3\xA9"},
        {"three bytes", L"\u20AC", "\xE2\x82\xAC"},
        {"code point above FFFF", L"\U0001F600", "\xF0\x9F\x98\x80"},
        {"surrogate pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
        {"lone low surrogate in the middle", std::wstring{L'a', wchar_t(0xDC00), L'b'},
         "a\xED\xB0\x80"
         "b"},
        {"high surrogate at the end", std::wstring{L'a', wchar_t(0xD83D)}, ""},
        {"high surrogate before another unit", std::wstring{wchar_t(0xD83D), L'x'}, ""},
        {"not a character", std::wstring{L'a', wchar_t(0x110000)}, ""},
        {"empty", L"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::to_utf8(c.wide), c.utf8) << c.name;
    // The cast picks the pointer overload; a null pointer counts as empty text.
    EXPECT_EQ(utils::to_utf8(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(Utf8, DecodesOrGivesNothingAtAll)
{
    // Decoding is all or nothing: "ok" followed by a cut-off sequence gives an empty string, not
    // "ok". The upper limit is checked on the decoded value, as F4 90 80 80 would be 0x110000, one
    // past the last code point. Overlong forms and encoded surrogates do pass here.
    const std::vector<Utf8Case> cases = {
        {"ascii", L"abc", "abc"},
        {"two and three bytes", L"\u00e9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {"four bytes, one unit per code point", L"x\U0001F600", "x\xF0\x9F\x98\x80"},
        {"overlong NUL accepted", std::wstring(1, L'\0'), "\xC0\x80"},
        {"encoded surrogate passes", std::wstring(1, wchar_t(0xD800)), "\xED\xA0\x80"},
        {"five-byte lead", L"", "\xF8\x88\x80\x80\x80"},
        {"continuation as lead", L"", "a\x80"},
        {"truncated sequence", L"", "ok\xE2\x82"},
        {"bad continuation", L"", "\xE2\x28\xA1"},
        {"beyond U+10FFFF", L"", "\xF4\x90\x80\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::from_utf8(c.utf8), c.wide) << c.name;
    EXPECT_EQ(utils::from_utf8(static_cast<const char*>(nullptr)), L"");
}

TEST(WideNarrow, AnsiCodePageIsUtf8AndLosesNothing)
{
    // Holds characters of one, two, three and four UTF-8 bytes, so each sequence length goes
    // through the round trip below.
    const std::wstring text = L"Straße \u00e9t\u00e9 \u4e2d\u6587 \U0001F600";
    EXPECT_EQ(utils::to_narrow(text),
              "Stra\xC3\x9F"
              "e \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80");
    EXPECT_EQ(utils::to_wide(utils::to_narrow(text)), text);
    EXPECT_EQ(utils::ansi_wstring(text), text);
    EXPECT_EQ(utils::ansi_wstring(static_cast<const wchar_t*>(nullptr)), L"");
    EXPECT_EQ(utils::to_narrow(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(utils::bstr_to_string(L"\u00e9"), "\xC3\xA9");
    // A default BSTR holds no string and reads as empty text.
    EXPECT_EQ(utils::bstr_to_wstring(BSTR()), L"");

    // Narrow text that is not well-formed UTF-8 converts to nothing, overlong forms included.
    EXPECT_EQ(utils::to_wide("abc\xFF"), L"");
    // from_utf8 turns these same two bytes into a NUL character, so the two decoders cannot be
    // swapped for each other.
    EXPECT_EQ(utils::to_wide("\xC0\x80"), L"");
    EXPECT_EQ(utils::to_wide("abc", utils::CP_UTF8), L"abc");
    // A code page that is not supported raises instead of falling back to UTF-8, which would
    // misread the bytes without a sign.
    EXPECT_THROW(utils::to_wide("abc", 1252), std::invalid_argument);

    const wchar_t* name = L"roads";
    const wchar_t* none = nullptr;
    // The argument is the address of a string pointer, and it is the pointer stored there that may
    // be null.
    EXPECT_EQ(utils::make_wstring(&name), L"roads");
    EXPECT_EQ(utils::make_wstring(&none), L"");
}

TEST(TypeNames, FieldAndGeometryTypes)
{
    // Codes past the named ones and negative codes give "Unknown" rather than raising; 10 is the
    // first code without a name of its own.
    const std::map<int, std::string> fields = {
        {0, "Short"},    {1, "Integer"}, {2, "Float"},  {3, "Double"},   {4, "String"},   {5, "Date"},    {6, "OID"},
        {7, "Geometry"}, {8, "Blob"},    {9, "Raster"}, {10, "Unknown"}, {11, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [code, name] : fields)
        EXPECT_EQ(utils::field_type_name(code), name) << code;

    // The numbering has gaps, such as 8, 10 and 12, so the names cannot be moved into a dense list
    // without keeping placeholders for them.
    const std::map<int, std::string> geometries = {
        {0, "Null"},          {1, "Point"},        {2, "Multipoint"}, {3, "Polyline"},       {4, "Polygon"},
        {5, "Envelope"},      {6, "Path"},         {7, "Any"},        {8, "Unknown"},        {9, "MultiPatch"},
        {10, "Unknown"},      {11, "Ring"},        {12, "Unknown"},   {13, "Line"},          {14, "CircularArc"},
        {15, "Bezier3Curve"}, {16, "EllipticArc"}, {17, "Bag"},       {18, "TriangleStrip"}, {19, "TriangleFan"},
        {20, "Ray"},          {21, "Sphere"},      {22, "Unknown"}};
    for (const auto& [code, name] : geometries)
        EXPECT_EQ(utils::geometry_type_name(static_cast<esriGeometryType>(code)), name) << code;
    // The largest 16-bit value shows that the number is written as unsigned, not as -1.
    EXPECT_EQ(utils::to_string(std::uint16_t{65535}), "65535");
}

TEST(DateText, FixedFormOfDateAndTime)
{
    // The whole part counts days from 1899-12-30 and the fraction is the time of day: 36526 days
    // lead to 2000-01-01 and .5 is noon.
    EXPECT_EQ(utils::date_to_text(36526.5, false), "2000-01-01 12:00:00");
    EXPECT_EQ(utils::date_to_text(36526.5, true), "2000-01-01");
    EXPECT_EQ(utils::date_to_text(0.0, false), "1899-12-30 00:00:00");
    // Below zero the day part counts backwards but the fraction still runs forwards: -1.25 is one
    // day before the base date plus a quarter of a day, so 06:00 on the 29th and not 18:00 on the
    // 28th.
    EXPECT_EQ(utils::date_to_text(-1.25, false), "1899-12-29 06:00:00");
    // A day count too large for a calendar date gives empty text, not an exception.
    EXPECT_EQ(utils::date_to_text(1e9, false), "");
}

// The two classes differ in the interface they offer, which is all that the variant text shows of
// an object, so neither needs a body.
class Thing final : public com::Object<IUnknown> {};
class Automatable final : public com::Object<IDispatch> {};

TEST(VariantText, TextByType)
{
    std::int32_t referenced = 5;
    // The expected texts follow the stored type, not the meaning of the value. True is -1, the COM
    // form of a true boolean; currency shows its raw scaled integer, 125000 for 12.5;
    // floating-point values get six significant digits. Single bytes are characters, so 0xE9
    // becomes the two UTF-8 bytes of U+00E9. Types without a text form show their number, flags
    // included: 8209 is 8192 (array) + 17 (unsigned byte), and 16387 is 16384 (by reference) + 3
    // (32-bit integer).
    const std::vector<std::pair<VARIANT, std::string>> cases = {
        {VARIANT(), "<Nothing>"},
        {VARIANT::make_null(), "<Null>"},
        {VARIANT(std::int16_t{-7}), "-7"},
        {VARIANT(true), "-1"},
        {VARIANT(false), "0"},
        {VARIANT(-2147483647 - 1), "-2147483648"},
        {VARIANT::make_error(DISP_E_PARAMNOTFOUND), "-2147352572"},
        {VARIANT(2.5f), "2.5"},
        {VARIANT(1.0), "1"},
        {VARIANT(12.5), "12.5"},
        {VARIANT(1.0 / 3.0), "0.333333"},
        {VARIANT(1234567.0), "1.23457e+06"},
        {VARIANT(0.0001), "0.0001"},
        {VARIANT::make_currency(CY{125000}), "125000"},
        {VARIANT::make_date(36526.5), "2000-01-01 12:00:00"},
        {VARIANT(L"Gr\u00fc\u00dfe"),
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {VARIANT(IDispatchPtr(com::make<Automatable>())), "<IDispatch>"},
        {VARIANT(IUnknownPtr(com::make<Thing>())), "<IUnknown>"},
        {VARIANT(std::int8_t{66}), "B"},
        {VARIANT(std::uint8_t{65}), "A"},
        {VARIANT(std::uint8_t{0xE9}), "\xC3\xA9"},
        {VARIANT(std::uint16_t{65535}), "65535"},
        {VARIANT(std::uint32_t{4294967295u}), "4294967295"},
        {VARIANT::make_int(-3), "-3"},
        {VARIANT::make_uint(3), "3"},
        {VARIANT(std::int64_t{5}), "<Type #20>"},
        {VARIANT(std::vector<std::uint8_t>{1}), "<Type #8209>"},
        {VARIANT::by_reference(&referenced), "<Type #16387>"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(utils::variant_to_text(value), text) << "type " << value.vt();
}

TEST(VariantToBstr, AnyValueWithATextFormGivesItsText)
{
    EXPECT_EQ(utils::variant_to_bstr(VARIANT(L"abc")), L"abc");
    EXPECT_EQ(utils::variant_to_bstr(VARIANT(L"")), L"");
    EXPECT_EQ(utils::variant_to_bstr(VARIANT(std::int32_t{42})), L"42");
    // An empty variant becomes an empty string here, whereas variant_to_text writes "<Nothing>"
    // for it.
    EXPECT_EQ(utils::variant_to_bstr(VARIANT()), L"");
    EXPECT_EQ(utils::variant_to_bstr(VARIANT(12.5)), L"12.5");
    // Caught by hand so that the object can be examined: handlers written for std::bad_cast must
    // catch it, and its dynamic type must still be the library's own.
    try {
        utils::variant_to_bstr(VARIANT::make_null());
        ADD_FAILURE() << "a null has no text";
    } catch (const std::bad_cast& error) {
        EXPECT_NE(dynamic_cast<const utils::bad_variant_cast*>(&error), nullptr);
        EXPECT_STREQ(error.what(), "bad cast");
    }
}

TEST(ComErrorDescription, LinesForCodeDescriptionSourceAndInterface)
{
    // Codes in this range are shown relative to 0x80040200, so 0x80040201 is 1 and the 0x80040659
    // further down is 0x459 = 1113.
    EXPECT_EQ(utils::com_error_description(_com_error(0x80040201)), "Error Code: 1\n");
    EXPECT_EQ(utils::com_error_description(_com_error(E_FAIL)), "Unspecified error\n");
    EXPECT_EQ(utils::com_error_description(_com_error(0x80070002)), "Unknown error 0x80070002\n");
    // The description, source and GUID lines appear when the error carries them. The GUID comes
    // last and has no line break after it, unlike the others.
    EXPECT_EQ(utils::com_error_description(_com_error(0x80040659, L"Field is not nullable", L"Geodatabase",
                                                      com::guid_literal("{371DD95A-3B31-4BCB-8429-51C0B7D404EE}"))),
              "Error Code: 1113\nDescription: Field is not nullable\nSource: Geodatabase\n"
              "GUID: {371DD95A-3B31-4BCB-8429-51C0B7D404EE}");
    EXPECT_EQ(utils::com_error_description(_com_error(E_INVALIDARG, L"Caf\u00e9")),
              "The parameter is incorrect.\nDescription: Caf\xC3\xA9\n");
}

TEST(ComErrorDescription, AnErrorCollectionListsItsDescriptionsOnly)
{
    auto info = std::make_shared<ErrorInfo>();
    info->description = L"not shown";
    info->source = L"not shown either";
    // A filled collection replaces the message, description and source. Each entry is preceded by
    // a line break, so the text starts with one and ends without.
    info->collection = {L"first", L"second"};
    EXPECT_EQ(utils::com_error_description(_com_error(E_FAIL, info)), "\nfirst\nsecond");

    // An error without its own information takes the thread's.
    SetErrorInfo(info);
    EXPECT_EQ(utils::com_error_description(_com_error(E_FAIL)), "\nfirst\nsecond");
    // The error took the information away from the thread; left in place, it would attach itself
    // to the next error raised without any.
    EXPECT_FALSE(GetErrorInfo());

    // An empty collection does not count as one, so the usual lines come back.
    auto empty_collection = std::make_shared<ErrorInfo>();
    empty_collection->description = L"only this";
    EXPECT_EQ(utils::com_error_description(_com_error(E_FAIL, empty_collection)),
              "Unspecified error\nDescription: only this\n");
}

// `parsed` is compared after a failure too, so what a rejected text leaves in the output is part
// of the tested behaviour.
struct GuidCase {
    const char* text;
    int result;
    const char* parsed;  // the GUID read, in the strict form
};

TEST(GuidText, ParsesLenientlyAndRejectsTrailingText)
{
    // In the first three groups missing digits count as leading zeros, so "1" is 00000001 and an
    // empty group is zero. The last two groups are read as byte pairs. Reading stops at the first
    // mismatch and keeps what came before: "8A4-" stores 8A, then fails on "4-" and leaves the
    // rest zero. Surplus text or a missing closing brace fails although all sixteen bytes have
    // been read.
    const std::vector<GuidCase> cases = {
        {"{3A9767C7-F253-11D0-83A4-080009B996CC}", 0, "{3A9767C7-F253-11D0-83A4-080009B996CC}"},
        {"{3a9767c7-f253-11d0-83a4-080009b996cc}", 0, "{3A9767C7-F253-11D0-83A4-080009B996CC}"},
        {"{1-2-3-0405-060708090A0B}", 0, "{00000001-0002-0003-0405-060708090A0B}"},
        {"{--3-0405-060708090A0B}", 0, "{00000000-0000-0003-0405-060708090A0B}"},
        {"", 0, "{00000000-0000-0000-0000-000000000000}"},
        {"{3A9767C7-F253-11D0-83A4-080009B996CC}x", -1, "{3A9767C7-F253-11D0-83A4-080009B996CC}"},
        {"3A9767C7-F253-11D0-83A4-080009B996CC", -1, "{00000000-0000-0000-0000-000000000000}"},
        {"{3A9767C71-F253-11D0-83A4-080009B996CC}", -1, "{3A9767C7-0000-0000-0000-000000000000}"},
        {"{3A9767C7-F253-11D0-8A4-080009B996CC}", -1, "{3A9767C7-F253-11D0-8A00-000000000000}"},
        {"{3A9767C7-F253-11D0-83A4-080009B996C}", -1, "{3A9767C7-F253-11D0-83A4-080009B99600}"},
        {"{3A9767C7-F253-11D0-83A4-080009B996CC", -1, "{3A9767C7-F253-11D0-83A4-080009B996CC}"},
        {"{3A9767C7-F253-11D0-83A4-0800G9B996CC}", -1, "{3A9767C7-F253-11D0-83A4-080000000000}"},
    };
    for (const auto& c : cases) {
        // Starts with all bits set, so the zeros expected below prove that the parser clears the
        // output itself, for empty and rejected text as well.
        GUID out = com::guid_literal("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
        EXPECT_EQ(utils::parse_guid(c.text, out), c.result) << c.text;
        EXPECT_EQ(utils::guid_to_string(out), c.parsed) << c.text;
    }
}

TEST(GuidText, ValueTypeConstructionAndOrder)
{
    EXPECT_TRUE(utils::guid("").is_null());
    EXPECT_EQ(utils::guid("{1-2-3-0405-060708090A0B}"), utils::guid("{00000001-0002-0003-0405-060708090A0B}"));
    try {
        // The surplus brace makes parse_guid fail, and the constructor reports that as an
        // exception because it has no result code to return.
        utils::guid("{1-2-3-0405-060708090A0B}}");
        FAIL() << "trailing text accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Incorrect GUID format.");
    }

    // Each pair is in ascending order; the second word puts Data3 above Data2,
    // the last two read Data4 as little-endian words.
    const std::vector<std::pair<const char*, const char*>> ascending = {
        {"{00000001-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", "{00000002-0000-0000-0000-000000000000}"},
        {"{00000001-FFFF-0001-0000-000000000000}", "{00000001-0000-0002-0000-000000000000}"},
        {"{00000001-0001-0001-FF00-000000000000}", "{00000001-0001-0001-0001-000000000000}"},
        {"{00000001-0001-0001-0000-FF0000000000}", "{00000001-0001-0001-0000-000100000000}"},
        {"{00000001-0001-0001-0000-000000FF0000}", "{00000001-0001-0001-0000-000000000001}"},
    };
    // In the third pair the bytes FF 00 00 00 read as 255 and 00 01 00 00 as 256, so the order is
    // the reverse of a plain byte comparison. Testing both directions, and a value against itself
    // below, checks the strict ordering that sorted containers need.
    for (const auto& [low, high] : ascending) {
        EXPECT_TRUE(utils::guid(low) < utils::guid(high)) << low << " < " << high;
        EXPECT_FALSE(utils::guid(high) < utils::guid(low)) << high << " < " << low;
    }
    EXPECT_FALSE(utils::guid(ascending[0].first) < utils::guid(ascending[0].first));
}

TEST(GuidText, HexDigitValues)
{
    const std::string digits = "0123456789abcdefABCDEF";
    // Parallel to `digits`: the values 10 to 15 appear twice, for the lower-case and then the
    // upper-case letters.
    const std::vector<int> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(utils::hex_digit_value(digits[i]), values[i]) << digits[i];
}

}  // namespace
