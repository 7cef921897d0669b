/*
 * Checks what expressions evaluate to, mostly through tables that pair an expression text with its
 * expected outcome and go through expect_outcomes. The first two tests call the type helpers and
 * the exception classes directly and parse nothing. Tests that a one-line outcome cannot express,
 * such as counting field reads, evaluating without a row or copying a tree, call parse_expression
 * and evaluate themselves. There the table plays two parts: the field list while parsing, and the
 * row while evaluating.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "core/exception.h"
#include "operations/expression/clone_ptr.h"
#include "operations/expression/expression_type.h"
#include "operations/expression/parse_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/com/com_error.h"
#include "tests/operations/expression/outcome_cases.h"
#include "tests/support/comma_locale.h"

namespace {

using velkor::TrExpression;
using velkor::test::CommaDecimalLocale;
using velkor::test::expect_outcomes;

TEST(ExpressionTypes, NamesFieldTypesAndCompatibility)
{
    // Codes 0 and 6 lie just outside the range 1 to 5. They get the name "Unknown" rather than an
    // exception, and the mismatch message further down relies on that.
    const std::vector<std::pair<int, std::wstring>> names = {
        {1, L"Numeric"}, {2, L"String"}, {3, L"Date"}, {4, L"Geometry"}, {5, L"Blob"}, {0, L"Unknown"}, {6, L"Unknown"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(velkor::expression_type_name(type), name);

    // The index is the field type and the element is the expression type expected for it. Field
    // type 6 maps back to 1 although 4 and 5 map to 2 and 3, so the mapping cannot be written as a
    // range comparison alone.
    const int of_field[] = {1, 1, 1, 1, 2, 3, 1, 4, 5};  // esriFieldType 0-8
    for (int field_type = 0; field_type <= 8; ++field_type)
        EXPECT_EQ(velkor::expression_type_of_field(field_type), of_field[field_type]) << field_type;
    // Field types outside 0 to 8 must throw instead of yielding 0. The Id column of
    // standard_table, with field type 10, is of this kind.
    for (int field_type : {9, 10, 11, 12, 13, -1})
        EXPECT_THROW(velkor::expression_type_of_field(field_type), TrExpression::UnsupportedFieldTypeException)
            << field_type;

    // Rows: found type 1-5; columns: expected type 1-5.
    const bool compatible[5][5] = {
        {true, true, false, false, false},  {false, true, false, false, false}, {false, true, true, false, false},
        {false, false, false, true, false}, {false, false, false, false, true},
    };
    // The relation is not symmetric. A Numeric passes where a String is expected (row 1, column
    // 2), but a String fails where a Numeric is expected (row 2, column 1). The type codes start
    // at 1, hence the minus one in both indexes.
    for (int found = 1; found <= 5; ++found)
        for (int expected = 1; expected <= 5; ++expected)
            EXPECT_EQ(velkor::expression_types_compatible(found, expected), compatible[found - 1][expected - 1])
                << found << " where " << expected;
}

TEST(ExpressionExceptions, BuildTheirMessagesFromTheStringTable)
{
    // A handler for std::exception or velkor::exception does not catch these exceptions, so
    // callers need a clause of their own, as outcome has. Giving Exception either base stops this
    // test from compiling.
    static_assert(!std::is_base_of_v<std::exception, TrExpression::Exception>);
    static_assert(!std::is_base_of_v<velkor::exception, TrExpression::Exception>);
    // The position passed in is not part of the message; outcome gets it from position().
    EXPECT_EQ(TrExpression::SyntaxErrorException(5).what(), L"Syntax error");
    EXPECT_EQ(TrExpression::UnknownFieldException(L"A B").what(), L"Unknown field A B");
    EXPECT_EQ(TrExpression::UnsupportedFieldTypeException().what(), L"Unsupported field type");
    EXPECT_EQ(TrExpression::UnknownFunctionException(L"f").what(), L"Unknown function f");
    EXPECT_EQ(TrExpression::InvalidArgumentsNumberException(L"f").what(),
              L"Invalid number of arguments for function f");
    // After the operation's name and the argument number comes the expected type, then the found
    // one: 1 is Numeric and 2 is String, so the text says String is used where Numeric is
    // expected. Swapping the last two arguments would still compile and reverse the message.
    EXPECT_EQ(TrExpression::TypeMismatchException(L"Multiply", 2, 1, 2).what(),
              L"Multiply: argument #2 type mismatch:String is used where Numeric is expected");
    EXPECT_EQ(TrExpression::TypeMismatchException(L"Op", 12, 9, 0).what(),
              L"Op: argument #12 type mismatch:Unknown is used where Unknown is expected");
}

TEST(ExpressionEvaluation, NullPropagatesThroughEveryOperation)
{
    // The cases with Mid are best read in pairs. A start of -3 is a bad cast on its own, yet a
    // NULL length beside it makes the result NULL. A start of 5 in a text of one character is out
    // of range, yet behind a NULL first operand it is never reached.
    expect_outcomes({
        {L"[Missing]", L"NULL"},
        {L"[Missing] + 1", L"NULL"},
        {L"1 + [Missing]", L"NULL"},
        {L"-[Missing]", L"NULL"},
        {L"[MissingText] & \"a\"", L"NULL"},
        {L"\"a\" & [MissingText]", L"NULL"},
        {L"Abs([Missing])", L"NULL"},
        {L"Len([Missing])", L"NULL"},
        {L"Left([MissingText], 2)", L"NULL"},
        {L"Left(\"abc\", [Missing])", L"NULL"},
        {L"Mid(\"abc\", 1, [Missing])", L"NULL"},
        {L"Day([MissingDate])", L"NULL"},
        {L"Month([MissingDate])", L"NULL"},
        {L"Year([MissingDate])", L"NULL"},
        {L"Date(2024, [Missing], 1)", L"NULL"},
        {L"Trim(UCase([MissingText])) & \"x\"", L"NULL"},
        // Operands are converted only after every one of them was found not NULL.
        {L"Mid([Name], [Neg], [Missing])", L"NULL"},
        {L"Mid([Name], [Neg], 1)", L"bad cast"},
        // With a NULL first operand the others are not evaluated at all.
        {L"[Missing] + Len(Mid(\"a\", 5, 1))", L"NULL"},
        {L"1 + Len(Mid(\"a\", 5, 1))", L"out of range"},
    });
}

TEST(ExpressionEvaluation, NullFirstOperandReadsNoFurtherField)
{
    const velkor::test::TestTable table = velkor::test::standard_table();
    const auto left_null = parse_expression(L"[Missing] + [Num] + [Int]", &table);
    const auto right_null = parse_expression(L"[Num] + [Missing] + [Int]", &table);
    // The counter runs for the table's whole life, so both expectations below are differences from
    // this point, and the second includes the first tree's read.
    const int before = table.reads();
    EXPECT_EQ(left_null->evaluate(&table).vt(), VT_NULL);
    // Addition groups to the left: the inner sum reads Missing and stops, and the outer sum then
    // has a NULL first operand and leaves Int unread.
    EXPECT_EQ(table.reads() - before, 1);
    EXPECT_EQ(right_null->evaluate(&table).vt(), VT_NULL);
    // Two more reads, Num and Missing, bring the total from 1 to 3. Int stays unread because the
    // inner sum is already NULL.
    EXPECT_EQ(table.reads() - before, 3);
}

TEST(ExpressionEvaluation, ArithmeticIsPlainIeeeDouble)
{
    // Division by zero and arguments outside a function's domain give infinities or NaN as
    // ordinary values, not exceptions. Integer fields are computed as doubles too, so 7 / 2 is
    // 3.5, and 7 * 2.5 - 0.5 is 17.
    expect_outcomes({
        {L"1 / 0", L"R8 inf"},
        {L"-1 / 0", L"R8 -inf"},
        {L"0 / 0", L"R8 nan"},
        {L"[Int] / 2", L"R8 3.5"},
        {L"[Int] * [Num] - 0.5", L"R8 17"},
        {L"Sqrt(-1)", L"R8 nan"},
        {L"Log(0)", L"R8 -inf"},
        {L"Exp(1000)", L"R8 inf"},
    });
}

TEST(ExpressionEvaluation, ValueTypesOfResults)
{
    // A field on its own keeps the type stored in the row, while arithmetic gives a double. Even
    // unary plus does so, which is why +[Int] is R8 and [Int] is I4.
    expect_outcomes({
        {L"[Int]", L"I4 7"},
        {L"+[Int]", L"R8 7"},
        {L"-[Int]", L"R8 -7"},
        {L"[Int] + 0", L"R8 7"},
        {L"Len(\"abc\")", L"UINT 3"},
        {L"+Len(\"abc\")", L"R8 3"},
        {L"Day([When])", L"UINT 15"},
        {L"+Day([When])", L"R8 15"},
        {L"Date(2024, 1, 2)", L"DATE 2024-01-02"},
        {L"\"a\" & \"b\"", L"BSTR ab"},
    });
}

TEST(ExpressionEvaluation, TextFormsOfNumbersAndDatesAreLocaleFree)
{
    // Joining with an empty text forces the conversion to text. & binds more loosely than /, so 1
    // / 3 is divided first and its quotient written with 15 digits. Len(12.5) is 4 because it
    // counts the characters of "12.5".
    expect_outcomes({
        {L"[Num] & \"\"", L"BSTR 2.5"},
        {L"[Int] & \"\"", L"BSTR 7"},
        {L"1 / 3 & \"\"", L"BSTR 0.333333333333333"},
        {L"1e20 & \"\"", L"BSTR 1E+20"},
        {L"1 / 0 & \"\"", L"BSTR inf"},
        {L"[When] & \"\"", L"BSTR 2024-03-15"},
        {L"[Stamp] & \"\"", L"BSTR 2024-03-15 18:00:00"},
        {L"Len(\"abc\") & \"\"", L"BSTR 3"},
        {L"Len(12.5)", L"UINT 4"},
    });
}

// The desktop runs under a locale of the user's, which may write "," as the
// decimal point: numbers in expressions and their texts keep ".".
TEST(ExpressionEvaluation, NumbersReadAndWriteTheSameUnderACommaLocale)
{
    const CommaDecimalLocale comma;
    // Without this check the cases would also pass under a locale with a decimal point and prove
    // nothing. In the last case the comma stays a syntax error, reported at its zero-based offset
    // 1.
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma on this machine (scripts/setup makes one)";
    expect_outcomes({
        {L"2.5 + 1", L"R8 3.5"},
        {L"1.5e1", L"R8 15"},
        {L"[Num] * 2", L"R8 5"},
        {L"0.25 & \"\"", L"BSTR 0.25"},
        {L"1,5", L"syntax error at 1"},
    });
}

TEST(ExpressionEvaluation, ConversionFailuresAreBadCasts)
{
    // Negative counts have to fail rather than wrap to huge unsigned numbers, since Left accepts a
    // count beyond the length and would then return the whole text.
    expect_outcomes({
        {L"Left(\"abc\", [Neg])", L"bad cast"},
        {L"Space([Neg])", L"bad cast"},
        {L"Mid(\"abc\", -1, 1)", L"bad cast"},
        {L"Left([Name], [Big])", L"bad cast"},  // beyond 32 bits
        {L"Day([Far])", L"UINT 0"},  // converted, but not broken down
        {L"[Far] & \"\"", L"bad cast"},
        // A count with a fraction becomes a whole number (ties to even).
        {L"Left(\"abcdef\", 2.6)", L"BSTR abc"},
        {L"Left(\"abcdef\", 2.5)", L"BSTR ab"},
    });
}

TEST(ExpressionEvaluation, FieldsNeedARow)
{
    const velkor::test::TestTable table = velkor::test::standard_table();
    // A tree without fields never touches the row, so a null row is acceptable here.
    EXPECT_EQ(parse_expression(L"1 + 2", &table)->evaluate(nullptr), VARIANT(3.0));
    try {
        // Parsing succeeds because the table still supplies the field list; the error arises in
        // evaluate, when the field needs its row.
        parse_expression(L"1 + [Num]", &table)->evaluate(nullptr);
        FAIL() << "a field was read without a row";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

TEST(ExpressionEvaluation, ClonesAreDeepAndIndependent)
{
    velkor::test::TestTable table = velkor::test::standard_table();
    // With Int 7 the count is 2, so Left gives "Ab" from "Abcdef", and the negated Num adds
    // "-2.5". The tree mixes fields, constants, a function and operators, so the clone has to copy
    // each of these kinds.
    auto tree = parse_expression(L"Left([Name] & \"def\", [Int] - 5) & -[Num]", &table);
    utils::clone_ptr<TrExpression> held(tree->clone());
    // The original goes away before the clone is first used, so nodes shared between the two would
    // show up here.
    tree.reset();
    const utils::clone_ptr<TrExpression> copy = held;
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), held.get());
    EXPECT_EQ(copy->evaluate(&table), VARIANT(L"Ab-2.5"));
    // Clearing one holder must leave the other's tree intact; the evaluation that follows checks
    // this.
    held = nullptr;
    EXPECT_EQ(copy->evaluate(&table), VARIANT(L"Ab-2.5"));
    // Assigning an empty holder has to give an empty holder, with no tree to clone.
    utils::clone_ptr<TrExpression> empty;
    held = empty;
    EXPECT_FALSE(held);

    // Evaluation keeps no state: a changed row gives a new value.
    table.set_value(2, VARIANT(L"Xyz"));
    // Index 2 is Name, so the text is now "Xyzdef" and its first two characters are "Xy".
    EXPECT_EQ(copy->evaluate(&table), VARIANT(L"Xy-2.5"));
}

}  // namespace
