/*
 * Checks the table of expression functions and then the behaviour of the functions themselves. The
 * table tests compare each entry, by position, with a hand-written list, after reducing its RTF
 * help to plain text, and check lookup by name and by category. The function tests run expression
 * texts through expect_outcomes, grouped by the kind of argument. Today and the shape functions
 * also have hand-written steps, because one depends on the clock and the others need unusual
 * values put into the row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "operations/expression/expression_function_table.h"
#include "operations/expression/parse_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "tests/operations/expression/outcome_cases.h"

namespace {

using velkor::TrExpression;
using velkor::test::expect_outcomes;
using velkor::test::outcome;

// One expected row of the function table. The strings are narrow, so names pass through wide
// before they are compared.
struct Entry {
    const char* name;
    int category;
    int argument_count;
    const char* text;  // the help without its RTF: signature, ": ", description; " / " at a line break
};

// Order matters twice: entries are compared by position, and the lists by category are expected in
// this same order. A new function needs a row at the matching place, and the count of 32 below has
// to follow.
const std::vector<Entry> expected_table = {
    {"Abs", 1, 1, "Abs(x): Calculates the absolute value of x."},
    {"Atan", 1, 1, "Atan(x): Calculates the arctangent of x."},
    {"Cos", 1, 1, "Cos(x): Calculates the cosine of x."},
    {"Day", 3, 1, "Day(date): Returns a numeric value from 1 through 31 representing / the day of the month of date."},
    {"Exp", 1, 1, "Exp(x): Calculates the exponential of x."},
    {"Floor", 1, 1, "Floor(x): Calculates the floor of x."},
    {"Len", 2, 1, "Len(string): Returs the length of string."},
    {"Log", 1, 1, "Log(x): Calculates the natural logarithm of x."},
    {"Month", 3, 1, "Month(date): Returns a numeric value from 1 through 12 representing / the month of date."},
    {"ShapeArea", 4, 1, "ShapeArea(geometry): Calculates the area of geometry."},
    {"ShapeLength", 4, 1, "ShapeLength(geometry): Calculates the length of geometry."},
    {"Sin", 1, 1, "Sin(x): Calculates the sine of x."},
    {"Sqrt", 1, 1, "Sqrt(x): Calculates the square root of x."},
    {"Tan", 1, 1, "Tan(x): Calculates the tangent of x."},
    {"Year", 3, 1, "Year(date): Returns a numeric value representing the year of date."},
    {"LCase", 2, 1, "LCase(string): Returns a string converted to lowercase."},
    {"Left", 2, 2, "Left(string, n): Returns a string containing n characters from / the left side of a string."},
    {"LTrim", 2, 1, "LTrim(string): Returns a string containing a copy of string with / no leading spaces."},
    {"Mid", 2, 3,
     "Mid(string, start, length): Returns a string containing length characters / from string starting from start."},
    {"Right", 2, 2, "Right(string, n): Returns a string containing n characters from / the right side of a string."},
    {"RTrim", 2, 1, "RTrim(string): Returns a string containing a copy of string with / no trailing spaces."},
    {"Space", 2, 1, "Space(n): Returns a string consisting of n spaces."},
    {"Trim", 2, 1, "Trim(string): Returns a string containing a copy of string with / no leading or trailing spaces."},
    {"UCase", 2, 1, "UCase(string): Returns string converted to uppercase."},
    {"Date", 3, 3, "Date(year, month, day): Constructs the date from the specified year, / month and day."},
    {"Today", 3, 0, "Today(): Returns the current system date."},
    {"Centroid", 4, 1, "Centroid(geometry): Calculates the Centroid of geometry."},
    {"ConvexHull", 4, 1, "ConvexHull(geometry): Calculates the Convex Hull of geometry."},
    {"Envelope", 4, 1, "Envelope(geometry): Calculates the Envelope of geometry."},
    {"FromPoint", 4, 1, "FromPoint(geometry): Calculates the From Point of geometry."},
    {"LabelPoint", 4, 1, "LabelPoint(geometry): Calculates the Label Point of geometry."},
    {"ToPoint", 4, 1, "ToPoint(geometry): Calculates the To Point of geometry."},
};

// Reduces RTF help to the form used in expected_table. For Abs, "\b Abs(x)\b0 \par", a line break
// and "Calculates the absolute value of \i x\i0 ." become "Abs(x): Calculates the absolute value
// of x."
std::string plain_text(std::string help)
{
    // This has to run before the next replacement, which would turn the \par after the signature
    // into a slash and leave this pattern nothing to match.
    help = std::regex_replace(help, std::regex(R"(^\\b (.*?)\\b0 \\par\n)"), "$1: ");
    help = std::regex_replace(help, std::regex(R"(\\par\n)"), " / ");
    // Removes both the start and the end of italics, each with the one space that ends the control
    // word. Further spaces remain, as after the n in the help of Left, and the next replacement
    // merges them into one.
    help = std::regex_replace(help, std::regex(R"(\\i0? )"), "");
    help = std::regex_replace(help, std::regex(" +"), " ");
    help = std::regex_replace(help, std::regex(R"( ?/ ?)"), " / ");
    // Some help texts, those of Mid and Date among them, end in a line break that the expected
    // rows leave out.
    if (!help.empty() && help.back() == '\n')
        help.pop_back();
    return help;
}

// Widens character by character, which is enough for the plain ASCII names in the list.
std::wstring wide(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

TEST(ExpressionFunctionTable, HoldsTheThirtyTwoFunctionsInOrder)
{
    std::size_t i = 0;
    // An entry with a null name ends the table, so its length is not known beforehand. The index
    // is declared outside the loop to be checked after it.
    for (const expression_function_entry* entry = expression_function_table; entry->name; ++entry, ++i) {
        // An ASSERT, because the next line would index past the end of the list if the table were
        // longer.
        ASSERT_LT(i, expected_table.size()) << "more entries than expected";
        const Entry& expected = expected_table[i];
        EXPECT_EQ(entry->name, wide(expected.name));
        EXPECT_EQ(entry->category, expected.category) << expected.name;
        EXPECT_EQ(entry->argument_count, expected.argument_count) << expected.name;
        EXPECT_EQ(plain_text(entry->help), expected.text);
        EXPECT_NE(entry->factory, nullptr);
    }
    // Catches a table that is too short, which the loop alone would accept since it simply stops
    // early.
    EXPECT_EQ(i, 32u);
}

TEST(ExpressionFunctionTable, HelpTextsKeepTheirRtfForm)
{
    // Compared without plain_text, so the control words, the line breaks and the three spaces
    // after \i0 in the help of Left all count.
    EXPECT_STREQ(velkor::expression_function_info(L"Abs").help,
                 "\\b Abs(x)\\b0 \\par\nCalculates the absolute value of \\i x\\i0 .");
    EXPECT_STREQ(velkor::expression_function_info(L"Left").help,
                 "\\b Left(string, n)\\b0 \\par\nReturns a string containing \\i n\\i0   characters from\\par\n"
                 "the left side of a string.");
    const std::string mid = velkor::expression_function_info(L"Mid").help;
    const std::string date = velkor::expression_function_info(L"Date").help;
    // plain_text drops the final line break, so a change to it would go unnoticed in the table
    // test; it is checked here instead.
    EXPECT_EQ(mid.back(), '\n');
    EXPECT_EQ(date.back(), '\n');
    EXPECT_EQ(velkor::expression_function_info(L"Today").argument_count, 0);
    EXPECT_EQ(velkor::expression_function_info(L"Mid").argument_count, 3);
}

TEST(ExpressionFunctionTable, LookupsAreExactAndByCategory)
{
    // Unlike the field names of the test table, function names are matched with their case. A
    // trailing space or an empty name finds nothing either.
    for (const wchar_t* name : {L"abs", L"ABS", L"Abs ", L"", L"Foo"}) {
        try {
            velkor::expression_function_info(name);
            ADD_FAILURE() << "found " << testing::PrintToString(std::wstring(name));
        } catch (const TrExpression::UnknownFunctionException& e) {
            // The exception carries the name exactly as it was asked for, not a trimmed or folded
            // form.
            EXPECT_EQ(e.name(), name);
        }
    }
    // Categories 0 and 5 occur in no entry, so the expected list is empty for them and the lookup
    // must return an empty result rather than throw.
    for (int category = 0; category <= 5; ++category) {
        std::vector<std::wstring> expected;
        for (const Entry& entry : expected_table)
            if (entry.category == category)
                expected.push_back(wide(entry.name));
        std::vector<std::wstring> found;
        for (const expression_function_entry* entry : velkor::expression_functions_by_category(category))
            found.push_back(entry->name);
        EXPECT_EQ(found, expected) << "category " << category;
    }
}

TEST(ExpressionFunctions, NumberFunctions)
{
    // Floor goes towards minus infinity, so -2.5 gives -3 and not -2. In the last case the
    // argument is a String by type; that its text reads as a number does not help, and it is
    // refused as a type mismatch.
    expect_outcomes({
        {L"Abs(-2.5)", L"R8 2.5"},
        {L"Abs([Neg])", L"R8 3"},
        {L"Atan(1) * 4", L"R8 3.14159265358979"},
        {L"Cos(0)", L"R8 1"},
        {L"Exp(0)", L"R8 1"},
        {L"Exp(1)", L"R8 2.71828182845905"},
        {L"Floor(2.5)", L"R8 2"},
        {L"Floor(-2.5)", L"R8 -3"},
        {L"Log(Exp(2))", L"R8 2"},
        {L"Log(-1)", L"R8 nan"},
        {L"Sin(0)", L"R8 0"},
        {L"Sqrt(16)", L"R8 4"},
        {L"Sqrt(-4)", L"R8 nan"},
        {L"Tan(0)", L"R8 0"},
        {L"Abs(\"-1\" & \"\")", L"Abs: argument #1 type mismatch:String is used where Numeric is expected"},
    });
}

TEST(ExpressionFunctions, StringFunctions)
{
    // Mid counts from zero: start 1 in "abc" gives "b". A start equal to the length, 3, gives an
    // empty text, while 4 is out of range; a length that reaches past the end is cut short. The
    // trimming functions remove tabs and line breaks as well as spaces, but keep the no-break
    // space U+00A0.
    expect_outcomes({
        {L"Len(\"abc\")", L"UINT 3"},
        {L"Len(\"\")", L"UINT 0"},
        {L"Len(\"\u00e9\U0001F600\")", L"UINT 3"},  // UTF-16 code units
        {L"Len([When])", L"UINT 10"},
        {L"LCase(\"AbC-1\")", L"BSTR abc-1"},
        {L"UCase(\"AbC-1\")", L"BSTR ABC-1"},
        {L"UCase([Num])", L"BSTR 2.5"},
        {L"Left(\"ab\", 5)", L"BSTR ab"},
        {L"Left(\"abc\", 2)", L"BSTR ab"},
        {L"Left(\"abc\", 0)", L"BSTR "},
        {L"Right(\"abc\", 2)", L"BSTR bc"},
        {L"Right(\"ab\", 5)", L"BSTR ab"},
        {L"Right(\"abc\", 0)", L"BSTR "},
        {L"Mid(\"abc\", 0, 10)", L"BSTR abc"},
        {L"Mid(\"abc\", 1, 1)", L"BSTR b"},
        {L"Mid(\"abc\", 3, 1)", L"BSTR "},
        {L"Mid(\"abc\", 4, 1)", L"out of range"},
        {L"Mid(12345, 1, 2)", L"BSTR 23"},
        {L"LTrim(\" \t a \n\")", L"BSTR a \n"},
        {L"RTrim(\" \t a \n\")", L"BSTR  \t a"},
        {L"Trim(\"\v\f\r a b \t\")", L"BSTR a b"},
        {L"Trim(\" \t \")", L"BSTR "},
        {L"Trim(\"\u00a0a\")", L"BSTR \u00a0a"},
        {L"Space(0)", L"BSTR "},
        {L"Space(3) & \"|\"", L"BSTR    |"},
    });
}

TEST(ExpressionFunctions, DateFunctions)
{
    // 30 December 1899 is day zero of the date numbers, and its text shows only the time. Year 100
    // is accepted and 99 refused. In 16 bits 65537 would become month 1, just as 67536 would
    // become 2000. A year of -1 fails earlier, in the conversion to a whole number, hence the
    // different outcome.
    expect_outcomes({
        {L"Day([When])", L"UINT 15"},
        {L"Month([When])", L"UINT 3"},
        {L"Year([When])", L"UINT 2024"},
        {L"Day([Stamp])", L"UINT 15"},
        {L"Year([Far])", L"UINT 0"},
        {L"Date(2024, 2, 29)", L"DATE 2024-02-29"},
        {L"Date(1899, 12, 30)", L"DATE 00:00:00"},
        {L"Year(Date(100, 1, 1))", L"UINT 100"},
        {L"Date(2024.4, 1, 1)", L"DATE 2024-01-01"},
        {L"Date(2023, 2, 29)", L"Date construction failed"},
        {L"Date(2024, 13, 1)", L"Date construction failed"},
        {L"Date(2024, 1, 0)", L"Date construction failed"},
        {L"Date(99, 1, 1)", L"Date construction failed"},
        // 67536 would be 2000 in 16 bits; it is refused rather than wrapped.
        {L"Date(67536, 1, 1)", L"Date construction failed"},
        {L"Date(2024, 65537, 1)", L"Date construction failed"},
        {L"Date(-1, 1, 1)", L"bad cast"},
    });
}

TEST(ExpressionFunctions, TodayIsTheLocalDateAtMidnight)
{
    // Without fields in the text, no field list is needed for parsing and no row for evaluating.
    // The space before the parentheses is accepted too.
    const auto today = parse_expression(L"Today ()", nullptr);
    // Builds the date without leading zeros, such as 2024-3-5, and the result below is put
    // together in the same way so that the two can be compared as text.
    const auto local_date = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return std::to_wstring(local.tm_year + 1900) + L"-" + std::to_wstring(local.tm_mon + 1) + L"-" +
            std::to_wstring(local.tm_mday);
    };
    // The date is taken before and after the evaluation, and either may match, so that the test
    // does not fail when midnight passes in between.
    const std::wstring before = local_date();
    const VARIANT value = today->evaluate(nullptr);
    const std::wstring after = local_date();
    ASSERT_EQ(value.vt(), VT_DATE);
    // The time of day is the fraction of a date number, so a whole number means midnight.
    EXPECT_EQ(value.date(), std::floor(value.date()));
    SYSTEMTIME time;
    ASSERT_TRUE(VariantTimeToSystemTime(value.date(), time));
    const std::wstring got =
        std::to_wstring(time.wYear) + L"-" + std::to_wstring(time.wMonth) + L"-" + std::to_wstring(time.wDay);
    EXPECT_TRUE(got == before || got == after) << testing::PrintToString(got);
}

TEST(ExpressionFunctions, ShapeFunctionsOfNoShape)
{
    // A shape field without an object is not NULL: it holds a null object pointer, so NULL
    // propagation does not apply. Measurements then give 0, and functions that return a geometry
    // give a null object.
    expect_outcomes({
        {L"ShapeArea([Shape])", L"R8 0"},
        {L"ShapeLength([Shape])", L"R8 0"},
        {L"Centroid([Shape])", L"UNKNOWN null"},
        {L"FromPoint([Shape])", L"UNKNOWN null"},
        {L"ToPoint([Shape])", L"UNKNOWN null"},
        {L"LabelPoint([Shape])", L"UNKNOWN null"},
        {L"ConvexHull([Shape])", L"UNKNOWN null"},
    });

    // A shape value that is no object, or an object that is no geometry.
    class NotAGeometry final : public com::Object<IUnknown> {};
    velkor::test::TestTable table = velkor::test::standard_table();
    const long shape = table.FindField(L"Shape");
    // The field still has the geometry type, so the expression parses, and the text stored in the
    // row is noticed only when it is evaluated.
    table.set_value(shape, VARIANT(L"POINT (1 2)"));
    EXPECT_EQ(outcome(L"ShapeArea([Shape])", table), L"bad cast");
    EXPECT_EQ(outcome(L"Centroid([Shape])", table), L"bad cast");
    // An object that is no geometry gives the same outcomes as no shape at all, unlike the text
    // above, which is a bad cast.
    table.set_value(shape, VARIANT(com::make<NotAGeometry>()));
    EXPECT_EQ(outcome(L"ShapeArea([Shape])", table), L"R8 0");
    EXPECT_EQ(outcome(L"Centroid([Shape])", table), L"UNKNOWN null");
}

}  // namespace
