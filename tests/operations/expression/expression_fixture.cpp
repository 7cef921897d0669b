/*
 * Supplies the row of sample values that expressions are tested on and turns what happens to an
 * expression into one line of text. outcome parses and evaluates against the same table, passes a
 * value on to describe, and converts the failures it knows into text as well. Field lookup yields
 * an index, which then serves for both the field's type and its value.
 */
#include "tests/operations/expression/expression_fixture.h"

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <stdexcept>

#include "core/exception.h"
#include "core/bad_variant_cast.h"
#include "operations/expression/parse_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/com/com_error.h"

namespace velkor::test {
namespace {

// Names must match over their whole length and nothing is trimmed, so the field " Spaced" is found
// only with its leading space.
bool same_ignoring_case(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// The hour becomes the fraction of the date number: 18 gives .75, and the default 0 gives a whole
// number.
VARIANT date_value(unsigned short year, unsigned short month, unsigned short day, unsigned short hour = 0)
{
    SYSTEMTIME time;
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    DATE date = 0;
    SystemTimeToVariantTime(time, date);
    return VARIANT::make_date(date);
}

std::wstring text_of(const VARIANT& value)
{
    VARIANT text;
    // A value that cannot be written as text appears as "?" in the description, so describe does
    // not throw for it.
    if (FAILED(VariantChangeType(text, value, 0, VT_BSTR)))
        return L"?";
    return text.bstrVal();
}

}  // namespace

long TestTable::FindField(const std::wstring& name) const
{
    // The first match wins if two fields differ only in case, and -1 stands for no match.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (same_ignoring_case(fields_[i].name, name))
            return static_cast<long>(i);
    return -1;
}

TestTable standard_table()
{
    // The position in this list is the field's index, and tests write to index 0 (Num) and 2
    // (Name) by number. New fields therefore belong at the end.
    return TestTable({
        {L"Num", 3, VARIANT(2.5)},
        {L"Int", 1, VARIANT(7)},
        {L"Name", 4, VARIANT(L"Abc")},
        {L"When", 5, date_value(2024, 3, 15)},
        {L"Shape", 7, VARIANT(IUnknownPtr())},
        {L"Data", 8, VARIANT(std::vector<std::uint8_t>{1, 2, 3})},
        {L"Id", 10, VARIANT(L"{00000000-0000-0000-0000-000000000000}")},
        {L"Missing", 3, VARIANT::make_null()},
        {L"MissingText", 4, VARIANT::make_null()},
        {L"MissingDate", 5, VARIANT::make_null()},
        {L" Spaced", 4, VARIANT(L"x")},
        {L"Neg", 1, VARIANT(-3)},
        {L"Big", 3, VARIANT(5e9)},
        {L"Stamp", 5, date_value(2024, 3, 15, 18)},
        {L"Far", 5, VARIANT::make_date(3e6)},
    });
}

std::wstring describe(const VARIANT& value)
{
    switch (value.vt()) {
    case VT_EMPTY: return L"EMPTY";
    case VT_NULL: return L"NULL";
    case VT_R8: return std::isnan(value.dblVal()) ? L"R8 nan" : L"R8 " + text_of(value);
    case VT_UINT: return L"UINT " + text_of(value);
    case VT_I4: return L"I4 " + text_of(value);
    case VT_BSTR: return L"BSTR " + value.bstrVal();
    case VT_DATE: return L"DATE " + text_of(value);
    case VT_UNKNOWN: return value.punkVal() ? L"UNKNOWN" : L"UNKNOWN null";
    default: return L"VT " + std::to_wstring(value.vt());
    }
}

std::wstring outcome(const std::wstring& text, const TestTable& table)
{
    // Both parsing and evaluating are inside the try, so a failure in either gives a text.
    // Exceptions of other types pass through to the calling test.
    try {
        const auto tree = parse_expression(text, &table);
        return describe(tree->evaluate(&table));
    } catch (const TrExpression::SyntaxErrorException& e) {
        // This clause comes before the general one because what() says only "Syntax error" and
        // would lose the position.
        return L"syntax error at " + std::to_wstring(e.position());
    } catch (const TrExpression::Exception& e) {
        return e.what();
    } catch (const utils::bad_variant_cast&) {
        return L"bad cast";
    } catch (const std::out_of_range&) {
        return L"out of range";
    } catch (const velkor::exception& e) {
        return e.message();
    } catch (const _com_error& e) {
        wchar_t code[32];
        // The text takes 20 characters and a terminator, well within 32. The cast is there because
        // the error code is signed while %X expects an unsigned value.
        std::swprintf(code, 32, L"COM error 0x%08X", static_cast<unsigned>(e.Error()));
        return code;
    }
}

}  // namespace velkor::test
