/*
 * Runs VARIANT values through conversion and comparison and checks the exact result, the failure
 * code and what happens to the destination. Large tables hold one row per rule, and a row's name
 * is printed when its check fails. VariantChangeType reports through its HRESULT, while the
 * ChangeType member throws _com_error, so both routes are tested. The remaining tests cover
 * construction, typed reading, copying and values held by reference.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/variant.h"

namespace {

// Offers IUnknown alone, so asking it for IDispatch must end in E_NOINTERFACE. Automatable has
// both faces and can move between VT_UNKNOWN and VT_DISPATCH.
class Thing final : public com::Object<IUnknown> {};
class Automatable final : public com::Object<IDispatch> {};

struct ChangeCase {
    const char* name;
    VARIANT source;
    VARTYPE target;
    VARIANT expected;
};

// Takes wide text only, since a VARIANT cannot be built from a narrow literal (see the
// static_assert further down).
VARIANT text(const wchar_t* s)
{
    return VARIANT(s);
}

TEST(VariantChangeType, ConvertsByTheRules)
{
    // Ties round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. CY counts
    // ten-thousandths, so 125000 reads as 12.5, and 1.23456 becomes 12345.6, rounded to 12346.
    // Dates count days from 1899-12-30, which makes 1899-12-31 day 1 and 36526.5 noon on
    // 2000-01-01. The text 9007199254740993 is 2^53 + 1, which no double can hold, so it must
    // reach VT_I8 without passing through one. Doubles print with 15 digits, hence 0.1 + 0.2 gives
    // 0.3.
    const std::vector<ChangeCase> cases = {
        {"int to double", VARIANT(7), VT_R8, VARIANT(7.0)},
        {"float to double", VARIANT(2.5f), VT_R8, VARIANT(2.5)},
        {"bool true to I4", VARIANT(true), VT_I4, VARIANT(-1)},
        {"double to bool", VARIANT(0.25), VT_BOOL, VARIANT(true)},
        {"zero to bool", VARIANT(0), VT_BOOL, VARIANT(false)},
        {"fraction rounds to I4", VARIANT(2.6), VT_I4, VARIANT(3)},
        {"half rounds to even (down)", VARIANT(2.5), VT_I4, VARIANT(2)},
        {"half rounds to even (up)", VARIANT(3.5), VT_I4, VARIANT(4)},
        {"negative half to even", VARIANT(-2.5), VT_I4, VARIANT(-2)},
        {"fraction to UI4", VARIANT(41.7), VT_UI4, VARIANT(42u)},
        {"UINT to UI4", VARIANT::make_uint(9), VT_UI4, VARIANT(9u)},
        {"double to INT", VARIANT(-12.2), VT_INT, VARIANT::make_int(-12)},
        {"I4 to UINT", VARIANT(12), VT_UINT, VARIANT::make_uint(12)},
        {"empty to I4", VARIANT(), VT_I4, VARIANT(0)},
        {"empty to text", VARIANT(), VT_BSTR, text(L"")},
        {"text to double", text(L" 12.75 "), VT_R8, VARIANT(12.75)},
        {"text with exponent", text(L"1.5e3"), VT_I4, VARIANT(1500)},
        {"text with plus", text(L"+4"), VT_I2, VARIANT(std::int16_t{4})},
        {"large integer text exact", text(L"9007199254740993"), VT_I8, VARIANT(std::int64_t{9007199254740993})},
        {"text true", text(L"True"), VT_BOOL, VARIANT(true)},
        {"int to text", VARIANT(-42), VT_BSTR, text(L"-42")},
        {"bool to text", VARIANT(true), VT_BSTR, text(L"-1")},
        {"double to text", VARIANT(12.5), VT_BSTR, text(L"12.5")},
        {"double to text, 15 digits", VARIANT(1.0 / 3.0), VT_BSTR, text(L"0.333333333333333")},
        {"sum to text", VARIANT(0.1 + 0.2), VT_BSTR, text(L"0.3")},
        {"big double to text", VARIANT(1e20), VT_BSTR, text(L"1E+20")},
        {"float to text", VARIANT(0.1f), VT_BSTR, text(L"0.1")},
        {"currency to text", VARIANT::make_currency(CY{125000}), VT_BSTR, text(L"12.5")},
        {"currency rounds to I4", VARIANT::make_currency(CY{25000}), VT_I4, VARIANT(2)},
        {"double to currency", VARIANT(1.23456), VT_CY, VARIANT::make_currency(CY{12346})},
        {"date to text", VARIANT::make_date(36526.5), VT_BSTR, text(L"2000-01-01 12:00:00")},
        {"whole day to text", VARIANT::make_date(36526.0), VT_BSTR, text(L"2000-01-01")},
        {"time only to text", VARIANT::make_date(0.75), VT_BSTR, text(L"18:00:00")},
        {"text to date", text(L"2000-01-01 12:00:00"), VT_DATE, VARIANT::make_date(36526.5)},
        {"text to date, date only", text(L"1899-12-31"), VT_DATE, VARIANT::make_date(1.0)},
        {"double to date", VARIANT(36526.25), VT_DATE, VARIANT::make_date(36526.25)},
        {"date to double", VARIANT::make_date(3.5), VT_R8, VARIANT(3.5)},
        {"I4 to UI1", VARIANT(200), VT_UI1, VARIANT(std::uint8_t{200})},
        {"anything to empty", VARIANT(5), VT_EMPTY, VARIANT()},
    };
    for (const auto& c : cases) {
        // A fresh, empty destination for each row, so a result cannot be left over from the row
        // before.
        VARIANT out;
        EXPECT_EQ(VariantChangeType(out, c.source, 0, c.target), S_OK) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// Here expected is the returned code: DISP_E_TYPEMISMATCH where the value has no such form,
// DISP_E_OVERFLOW where it is a number outside the target's range.
struct FailureCase {
    const char* name;
    VARIANT source;
    VARTYPE target;
    HRESULT expected;
};

TEST(VariantChangeType, RefusesValuesWithoutTheTargetForm)
{
    IUnknownPtr object = com::make<Thing>();
    // Text must be a number as a whole: "12abc", "1,5" and "inf" are mismatches, not partial
    // reads. The overflow rows sit at or past the limits: 2^31 is one above the largest I4,
    // 4294967296 one above the largest UI4, and 40000 is over the 32767 of I2. NaN has no integer
    // form and counts as overflow too. OLE dates end with the year 9999, at day 2958465, so 3e6 is
    // out of range.
    const std::vector<FailureCase> cases = {
        {"null to text", VARIANT::make_null(), VT_BSTR, DISP_E_TYPEMISMATCH},
        {"null to double", VARIANT::make_null(), VT_R8, DISP_E_TYPEMISMATCH},
        {"null to I4", VARIANT::make_null(), VT_I4, DISP_E_TYPEMISMATCH},
        {"object to text", VARIANT(object), VT_BSTR, DISP_E_TYPEMISMATCH},
        {"object to double", VARIANT(object), VT_R8, DISP_E_TYPEMISMATCH},
        {"bytes to text", VARIANT(std::vector<std::uint8_t>{1, 2}), VT_BSTR, DISP_E_TYPEMISMATCH},
        {"number to bytes", VARIANT(3), VT_ARRAY | VT_UI1, DISP_E_TYPEMISMATCH},
        {"text to object", text(L"x"), VT_UNKNOWN, DISP_E_TYPEMISMATCH},
        {"letters to double", text(L"12abc"), VT_R8, DISP_E_TYPEMISMATCH},
        {"empty text to double", text(L""), VT_R8, DISP_E_TYPEMISMATCH},
        {"comma decimal", text(L"1,5"), VT_R8, DISP_E_TYPEMISMATCH},
        {"infinity text", text(L"inf"), VT_R8, DISP_E_TYPEMISMATCH},
        {"negative to UI4", VARIANT(-1), VT_UI4, DISP_E_OVERFLOW},
        {"negative fraction to UI4", VARIANT(-3.2), VT_UI4, DISP_E_OVERFLOW},
        {"beyond UI4", VARIANT(4294967296.0), VT_UI4, DISP_E_OVERFLOW},
        {"beyond I4", VARIANT(std::int64_t{1} << 31), VT_I4, DISP_E_OVERFLOW},
        {"beyond I2", VARIANT(40000), VT_I2, DISP_E_OVERFLOW},
        {"NaN to I4", VARIANT(std::numeric_limits<double>::quiet_NaN()), VT_I4, DISP_E_OVERFLOW},
        {"beyond R4", VARIANT(1e300), VT_R4, DISP_E_OVERFLOW},
        {"beyond dates", VARIANT(3e6), VT_DATE, DISP_E_OVERFLOW},
        {"invalid month text", text(L"2001-13-01"), VT_DATE, DISP_E_TYPEMISMATCH},
        {"error to I4", VARIANT::make_error(DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH},
        {"object lacking dispatch", VARIANT(object), VT_DISPATCH, E_NOINTERFACE},
    };
    for (const auto& c : cases) {
        // The 99 is a marker: a failed conversion must leave the destination as it was, with
        // neither a cleared nor a half-converted value.
        VARIANT out(99);
        EXPECT_EQ(VariantChangeType(out, c.source, 0, c.target), c.expected) << c.name;
        EXPECT_EQ(out, VARIANT(99)) << c.name << ": destination changed on failure";
    }
}

TEST(VariantChangeType, ChangeTypeRaisesComErrorAndKeepsTheValue)
{
    VARIANT value = VARIANT::make_null();
    try {
        value.ChangeType(VT_BSTR);
        // Reached only if ChangeType did not throw, which would otherwise let the test pass
        // without checking anything.
        FAIL() << "NULL changed to text";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
        EXPECT_FALSE(e.Description().empty());
    }
    // The failed change was made in place, so the old NULL must still be there.
    EXPECT_EQ(value.vt(), VT_NULL);

    VARIANT source(17.0);
    // With a source given, the value converted is the source and not the NULL held so far. The
    // source itself keeps its type, as the last check shows.
    value.ChangeType(VT_I4, &source);
    EXPECT_EQ(value.lVal(), 17);
    EXPECT_EQ(source.vt(), VT_R8);
}

TEST(VariantChangeType, ObjectsMoveBetweenUnknownAndDispatch)
{
    IDispatchPtr automation = com::make<Automatable>();
    // The braces matter: with round brackets this line would declare a function taking an
    // IUnknownPtr instead of a variable.
    VARIANT as_unknown{IUnknownPtr(automation)};
    EXPECT_EQ(as_unknown.vt(), VT_UNKNOWN);
    as_unknown.ChangeType(VT_DISPATCH);
    EXPECT_EQ(as_unknown.vt(), VT_DISPATCH);
    EXPECT_TRUE(as_unknown.pdispVal() == automation);
    as_unknown.ChangeType(VT_UNKNOWN);
    EXPECT_TRUE(as_unknown.punkVal() == automation);
}

// Pointers convert to bool implicitly in C++, so without a guard in VARIANT these arguments would
// quietly pick the bool constructor and lose their content.
static_assert(!std::is_constructible_v<VARIANT, const char*>, "narrow text must not become VT_BOOL");
static_assert(!std::is_constructible_v<VARIANT, IUnknown*>, "a raw pointer must not become VT_BOOL");

TEST(Variant, ValuesKeepTheirTypeAndReadOnlyAsThatType)
{
    EXPECT_EQ(VARIANT().vt(), VT_EMPTY);
    EXPECT_EQ(VARIANT(std::int16_t{1}).vt(), VT_I2);
    EXPECT_EQ(VARIANT(1).vt(), VT_I4);
    // A long has eight bytes on 64-bit Linux, hence VT_I8 and not VT_I4.
    EXPECT_EQ(VARIANT(1L).vt(), VT_I8);
    EXPECT_EQ(VARIANT(std::uint8_t{1}).vt(), VT_UI1);
    EXPECT_EQ(VARIANT(std::int8_t{1}).vt(), VT_I1);
    EXPECT_EQ(VARIANT(true).boolVal(), VARIANT_TRUE);
    // The cast picks the wide-text constructor, where a null pointer stands for empty text. A null
    // object pointer, on the next line, likewise keeps its type and does not become VT_EMPTY.
    EXPECT_EQ(VARIANT(static_cast<const wchar_t*>(nullptr)).bstrVal(), L"");
    EXPECT_EQ(VARIANT(IUnknownPtr()).vt(), VT_UNKNOWN);
    EXPECT_EQ(VARIANT(std::vector<std::uint8_t>{1}).vt(), VT_ARRAY | VT_UI1);
    EXPECT_THROW(VARIANT(1).dblVal(), _com_error);
    // VT_INT and VT_I4 are separate types although both hold a 32-bit integer here, so reading one
    // as the other throws instead of converting.
    EXPECT_THROW(VARIANT::make_int(1).lVal(), _com_error);

    VARIANT copy = VARIANT(std::vector<std::uint8_t>{1, 2, 3});
    // The copy must not depend on the first value: clearing that one leaves these bytes in place.
    VARIANT other = copy;
    copy.Clear();
    EXPECT_EQ(copy.vt(), VT_EMPTY);
    EXPECT_EQ(other.parray(), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(Variant, ByReferenceReadsTheTargetWhenConvertedOrCompared)
{
    std::int32_t target = 5;
    // The VARIANT refers to target instead of holding 5, so the later change to 6 shows in the
    // conversion, the comparison and deref(). The target must outlive the reference.
    const VARIANT ref = VARIANT::by_reference(&target);
    EXPECT_EQ(ref.vt(), VT_I4 | VT_BYREF);
    target = 6;
    VARIANT out;
    ASSERT_EQ(VariantChangeType(out, ref, 0, VT_R8), S_OK);
    EXPECT_EQ(out, VARIANT(6.0));
    EXPECT_EQ(VarCmp(ref, VARIANT(6)), VARCMP_EQ);
    EXPECT_EQ(ref.deref(), VARIANT(6));
}

// The expected code is an ordering (VARCMP_LT, VARCMP_EQ, VARCMP_GT), VARCMP_NULL when a side is
// NULL, or an error for values that have no order.
struct CompareCase {
    const char* name;
    VARIANT left;
    VARIANT right;
    HRESULT expected;
};

TEST(VarCmp, OrdersNumbersStringsAndNulls)
{
    // Integers are compared without going through double, where 2^53 + 1 and 2^53 would be equal,
    // and without C++'s signed-to-unsigned conversion, which would make -1 larger than 1. A number
    // sorts below text whatever the text says, so 5 is less than "1". Empty adapts to the other
    // side, as 0 or as empty text. Strings go by code point: "B" (0x42) comes before "a" (0x61).
    const std::vector<CompareCase> cases = {
        {"ints", VARIANT(1), VARIANT(2), VARCMP_LT},
        {"int and double equal", VARIANT(2), VARIANT(2.0), VARCMP_EQ},
        {"double and int", VARIANT(2.5), VARIANT(2), VARCMP_GT},
        {"large integers exactly", VARIANT(std::int64_t{9007199254740993}), VARIANT(std::int64_t{9007199254740992}),
         VARCMP_GT},
        {"unsigned and negative", VARIANT(std::uint64_t{1}), VARIANT(-1), VARCMP_GT},
        {"bool true is -1", VARIANT(true), VARIANT(-1), VARCMP_EQ},
        {"date and double", VARIANT::make_date(5.0), VARIANT(5.0), VARCMP_EQ},
        {"currency and int", VARIANT::make_currency(CY{20000}), VARIANT(2), VARCMP_EQ},
        {"strings", text(L"abc"), text(L"abd"), VARCMP_LT},
        {"strings equal", text(L"x"), text(L"x"), VARCMP_EQ},
        {"strings by code point", text(L"B"), text(L"a"), VARCMP_LT},
        {"null left", VARIANT::make_null(), VARIANT(1), VARCMP_NULL},
        {"null right", text(L"a"), VARIANT::make_null(), VARCMP_NULL},
        {"empty as zero", VARIANT(), VARIANT(0), VARCMP_EQ},
        {"empty as empty text", VARIANT(), text(L""), VARCMP_EQ},
        {"empty and empty", VARIANT(), VARIANT(), VARCMP_EQ},
        {"number below text", VARIANT(5), text(L"1"), VARCMP_LT},
        {"text above number", text(L"1"), VARIANT(5), VARCMP_GT},
        {"objects refused", VARIANT(IUnknownPtr(com::make<Thing>())), VARIANT(1), DISP_E_TYPEMISMATCH},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarCmp(c.left, c.right, LOCALE_USER_DEFAULT, 0), c.expected) << c.name;
}

}  // namespace
