/*
 * Feeds expression texts to the parser and checks what comes back: a typed value, the result type
 * of the tree, or the error that stopped parsing. Most tests are tables that expect_outcomes runs
 * on the standard table, where a value appears as its variant type followed by its text. The rest
 * call parse_expression directly, to pass no fields, to read a type without evaluating, or to look
 * at the exception itself. Together they fix the grammar, the error texts and the order in which
 * errors are found, so a change in any of these shows up as a changed string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/expression/parse_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/com/com_error.h"
#include "tests/operations/expression/outcome_cases.h"

namespace {

using velkor::test::expect_outcomes;

// Positions count from zero and include blanks. Two rules apply when the text runs out: a missing
// factor is reported at the length, a missing closing character at the last index. So "1 +" with 3
// characters gives 3, while "(1 + 2" with 6 gives 5, and two trailing blanks move that to 7.
TEST(ExpressionParser, SyntaxErrorsCarryTheOffendingPosition)
{
    // A token ends at the first character it cannot use, and the error falls on that character.
    // "Abs_(1)" ends the name before the underscore at 3, "1e" leaves the e over at 1 because no
    // exponent digits follow, and a no-break space is not skipped as a blank.
    expect_outcomes({
        // A factor expected where the text has ended: its length.
        {L"", L"syntax error at 0"},
        {L"   ", L"syntax error at 3"},
        {L"1 +", L"syntax error at 3"},
        {L"Abs(", L"syntax error at 4"},
        // A character that cannot start a factor: its index.
        {L"1 + )", L"syntax error at 4"},
        {L"Abs(,1)", L"syntax error at 4"},
        {L"Left(\"a\",)", L"syntax error at 9"},
        {L"Left(\"a\",,1)", L"syntax error at 9"},
        {L".", L"syntax error at 0"},
        {L"_a", L"syntax error at 0"},
        {L"\u00e9", L"syntax error at 0"},
        // ")" or "(" expected and another character found: its index.
        {L"(1 2)", L"syntax error at 3"},
        {L"Abs(1 2)", L"syntax error at 6"},
        {L"Today x", L"syntax error at 6"},
        {L"Abs_(1)", L"syntax error at 3"},
        // The same at the end of the text: the last character.
        {L"(1 + 2", L"syntax error at 5"},
        {L"(1 + 2  ", L"syntax error at 7"},
        {L"Abs(1", L"syntax error at 4"},
        {L"Today", L"syntax error at 4"},
        // Literal or field name not closed: the last character.
        {L"\"abc", L"syntax error at 3"},
        {L"[Num", L"syntax error at 3"},
        {L"\"", L"syntax error at 0"},
        // Characters after a complete expression: the first of them.
        {L"1 2", L"syntax error at 2"},
        {L"1^2", L"syntax error at 1"},
        {L"1 + 2)", L"syntax error at 5"},
        {L"\"a\" \"b\"", L"syntax error at 4"},
        {L"1.2.3", L"syntax error at 3"},
        {L"1e", L"syntax error at 1"},
        // Numbers are decimal only, with "." whatever the locale.
        {L"0x10", L"syntax error at 1"},
        {L"1,5", L"syntax error at 1"},
        {L"1\u00a02", L"syntax error at 1"},
    });
}

// A zero character ends the text quietly only after a complete expression. Anywhere else the error
// is placed on the zero itself: in "1 +" followed by a zero that is index 3, and inside an open
// literal or field name the closing mark behind it is not reached.
TEST(ExpressionParser, CharacterCodeZeroIsNeverAnOperatorOrDelimiter)
{
    using namespace std::string_literals;
    // The s suffix is needed here: it keeps the characters behind the embedded zero. A plain wide
    // literal would be cut at the first zero when converted to std::wstring, and the cases would
    // no longer test it.
    expect_outcomes({
        {L"1 + 2\0garbage"s, L"R8 3"},  // ends the text
        {L"\"ab\0cd\""s, L"syntax error at 3"},
        {L"[Num\0]"s, L"syntax error at 4"},
        {L"(1\0)"s, L"syntax error at 2"},
        {L"1 +\0 2"s, L"syntax error at 3"},
    });
}

// Function names match by exact case, so "abs" and "LEFT" are unknown.
TEST(ExpressionParser, OtherErrorsHaveTheirOwnTexts)
{
    // The name between the brackets is looked up with its blanks: "[Spaced]" is unknown here,
    // while "[ Spaced]" is found in the grammar cases below.
    expect_outcomes({
        {L"[Nope]", L"Unknown field Nope"},
        {L"[Spaced]", L"Unknown field Spaced"},
        {L"[Id] & \"\"", L"Unsupported field type"},
        {L"abs(1)", L"Unknown function abs"},
        {L"LEFT(\"a\", 1)", L"Unknown function LEFT"},
        {L"Abs(1, 2)", L"Invalid number of arguments for function Abs"},
        {L"Abs()", L"Invalid number of arguments for function Abs"},
        {L"Today(1)", L"Invalid number of arguments for function Today"},
        {L"Mid(\"abc\", 1)", L"Invalid number of arguments for function Mid"},
    });
}

// Arguments are numbered from 1, for operators as for functions. In the first case "&" and "+"
// bind equally and group from the left, so the plus gets the string "a1" as its argument #1.
TEST(ExpressionParser, TypeMismatchesNameTheOperationAndTheArgument)
{
    // The missing blank after the colon belongs to the expected message.
    const std::wstring tail = L" type mismatch:";
    expect_outcomes({
        {L"\"a\" & 1 + 2", L"Binary plus: argument #1" + tail + L"String is used where Numeric is expected"},
        {L"1 - [Name]", L"Binary minus: argument #2" + tail + L"String is used where Numeric is expected"},
        {L"2 * \"a\"", L"Multiply: argument #2" + tail + L"String is used where Numeric is expected"},
        {L"[Num] / [When]", L"Divide: argument #2" + tail + L"Date is used where Numeric is expected"},
        {L"[When] + 1", L"Binary plus: argument #1" + tail + L"Date is used where Numeric is expected"},
        {L"-\"a\"", L"Unary minus: argument #1" + tail + L"String is used where Numeric is expected"},
        {L"+[When]", L"Unary plus: argument #1" + tail + L"Date is used where Numeric is expected"},
        {L"[Shape] & \"a\"", L"Concatenation: argument #1" + tail + L"Geometry is used where String is expected"},
        {L"\"a\" & [Data]", L"Concatenation: argument #2" + tail + L"Blob is used where String is expected"},
        {L"Abs(\"a\")", L"Abs: argument #1" + tail + L"String is used where Numeric is expected"},
        {L"Len([Shape])", L"Len: argument #1" + tail + L"Geometry is used where String is expected"},
        {L"Day(1)", L"Day: argument #1" + tail + L"Numeric is used where Date is expected"},
        {L"ShapeArea(1)", L"ShapeArea: argument #1" + tail + L"Numeric is used where Geometry is expected"},
        {L"Mid(\"abc\", 1, \"x\")", L"Mid: argument #3" + tail + L"String is used where Numeric is expected"},
        {L"Date(1, [When], \"x\")", L"Date: argument #2" + tail + L"Date is used where Numeric is expected"},
        {L"Left([Data], 1)", L"Left: argument #1" + tail + L"Blob is used where String is expected"},
    });
}

// Parsing stops at the first error. For a call the order is: syntax of the arguments, function
// name, argument count, argument types. Types are checked while parsing, which is why a bad call
// on the left hides an unknown field on its right.
TEST(ExpressionParser, ErrorsAreReportedInReadingOrder)
{
    // In "foo(1 +)" the factor is missing at index 7, and that is reported although foo is unknown
    // too.
    expect_outcomes({
        // A syntax error in the arguments before an unknown name ...
        {L"foo(1 +)", L"syntax error at 7"},
        {L"Abs(1, 2", L"syntax error at 7"},
        // ... an unknown name before a wrong count, a count before a type.
        {L"abs(1, 2)", L"Unknown function abs"},
        {L"Abs(\"a\", 1)", L"Invalid number of arguments for function Abs"},
        // An inner call's type error before anything to its right.
        {L"Abs(\"a\") + [Nope]", L"Abs: argument #1 type mismatch:String is used where Numeric is expected"},
        {L"[Nope] + Abs(\"a\")", L"Unknown field Nope"},
        // The right operand is parsed before the operator's types are checked.
        {L"\"a\" * (1 +)", L"syntax error at 10"},
        {L"\"a\" * [Nope]", L"Unknown field Nope"},
    });
}

// Signs bind tightest, then "*" and "/", then "+", "-" and "&" on one level, with operators of one
// level grouped from the left. Grouping from the right would turn 10 - 4 - 3 into 9 and 8 / 4 / 2
// into 4.
TEST(ExpressionParser, GrammarPrecedenceAndForms)
{
    // A number too large for a double becomes infinity instead of an error. The type 8209 of the
    // blob is VT_ARRAY (8192) plus VT_UI1 (17), an array of bytes.
    expect_outcomes({
        {L"1 + 2 * 3", L"R8 7"},
        {L"(1 + 2) * 3", L"R8 9"},
        {L"10 - 4 - 3", L"R8 3"},
        {L"8 / 4 / 2", L"R8 1"},
        {L"1 + 2 & \"x\"", L"BSTR 3x"},
        {L"\"x\" & 1 * 2", L"BSTR x2"},
        {L"-[Num] * 2", L"R8 -5"},
        {L"-[Num] & \"x\"", L"BSTR -2.5x"},  // the sign takes one factor
        {L"1 - -2", L"R8 3"},
        {L"1--2", L"R8 3"},
        {L"+-+2", L"R8 -2"},
        {L"- - 2", L"R8 2"},
        {L".5", L"R8 0.5"},
        {L"5.", L"R8 5"},
        {L"1e3", L"R8 1000"},
        {L"1.5E-1", L"R8 0.15"},
        {L"2e+2", L"R8 200"},
        {L"1e999", L"R8 inf"},
        {L"\"\"", L"BSTR "},
        {L"\"a [b] (c)\"", L"BSTR a [b] (c)"},
        {L" \t( 1 )\r\n", L"R8 1"},
        {L"Abs (-1)", L"R8 1"},
        {L"Left( \"abc\" , 2 )", L"BSTR ab"},
        {L"[num]", L"R8 2.5"},  // the field collection's own matching
        {L"[ Spaced]", L"BSTR x"},
        {L"[Data]", L"VT 8209"},  // a blob may be a whole expression
    });
}

TEST(ExpressionParser, FieldsAreNeededOnlyWhenTheTextNamesOne)
{
    // Without a field in the text neither the fields nor the row are touched, so both may be null.
    // The length 3 times 2 comes out as a double.
    EXPECT_EQ(parse_expression(L"Len(\"abc\") * 2", nullptr)->evaluate(nullptr), VARIANT(6.0));
    try {
        // The failure comes from parsing alone, since fields are looked up then and not at
        // evaluation.
        parse_expression(L"1 + [Num]", nullptr);
        FAIL() << "a field without fields was accepted";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

// The codes are 1 numeric, 2 string, 3 date, 4 geometry and 5 blob, matching the type names in the
// mismatch messages. The operator or function decides the type of its result: "1 & 2" is a string
// although both operands are numeric.
TEST(ExpressionParser, FieldNodesKeepTheIndexAndTheFieldsExpressionType)
{
    const velkor::test::TestTable table = velkor::test::standard_table();
    const std::vector<std::pair<std::wstring, int>> cases = {
        {L"[Num]", 1}, {L"[Int]", 1}, {L"[Name]", 2}, {L"[When]", 3},    {L"[Shape]", 4}, {L"[Data]", 5},
        {L"1", 1},     {L"\"a\"", 2}, {L"1 & 2", 2},  {L"Len(\"\")", 1}, {L"Today()", 3}, {L"Centroid([Shape])", 4},
    };
    // Nothing is evaluated: the type is known as soon as the tree is built, before there is a row.
    for (const auto& [text, type] : cases)
        EXPECT_EQ(parse_expression(text, &table)->result_type(), type) << testing::PrintToString(text);
}

// The exception keeps its position apart from its text, so code that shows only what() loses the
// place of the error.
TEST(ExpressionParser, SyntaxErrorMessageLeavesOutThePosition)
{
    try {
        parse_expression(L"1 2", nullptr);
        FAIL();
    } catch (const velkor::TrExpression::SyntaxErrorException& e) {
        EXPECT_EQ(e.position(), 2);
        EXPECT_EQ(e.what(), L"Syntax error");
    }
}

}  // namespace
