/*
 * Ties each function name of the expression language to a factory that builds its tree node. The
 * parser looks a name up and calls the entry's factory with the parsed arguments; the factory
 * checks their number and creates a node type that has the C++ function compiled in as a template
 * argument. The same table serves the lookups of help text and of the functions in a category.
 * Both searches walk it from the top and stop at the null name.
 */
#include "operations/expression/expression_function_table.h"

#include <cmath>

#include "operations/expression/date_helpers.h"
#include "operations/expression/func_op.h"
#include "operations/expression/shape_helpers.h"
#include "operations/expression/text_helpers.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "operations/expression/tr_t_op_expressions.h"
#include "platform/geometry/igeometry.h"

namespace {

using namespace velkor;

// The wrappers from here to tan_of give each library function a single address of type
// double(double). The std functions are overloaded, so they do not suit the template arguments
// used below.
double abs_of(double x)
{
    return std::fabs(x);
}
// The result is in radians, between -pi/2 and pi/2.
double atan_of(double x)
{
    return std::atan(x);
}
// The angle is taken in radians, as in sin_of and tan_of.
double cos_of(double x)
{
    return std::cos(x);
}
double exp_of(double x)
{
    return std::exp(x);
}
// Rounds towards minus infinity, so -1.5 gives -2 and not -1.
double floor_of(double x)
{
    return std::floor(x);
}
// There is no domain check: under IEEE arithmetic 0 gives minus infinity and a negative number
// gives NaN, without an exception.
double log_of(double x)
{
    return std::log(x);
}
double sin_of(double x)
{
    return std::sin(x);
}
// A negative number gives NaN rather than an exception.
double sqrt_of(double x)
{
    return std::sqrt(x);
}
double tan_of(double x)
{
    return std::tan(x);
}

// The parser accepts any number of arguments for any name, so this is where the count is enforced.
// It has to run before a factory indexes the vector, because the indexing itself is unchecked.
void check_count(const std::wstring& name, const expression_arguments& arguments, std::size_t count)
{
    if (arguments.size() != count)
        throw TrExpression::InvalidArgumentsNumberException(name);
}

// The name serves only the count check here; with no operand there is no type mismatch to report
// it in.
template <class F>
std::unique_ptr<TrExpression> nullary(const std::wstring& name, const expression_arguments& arguments)
{
    check_count(name, arguments, 0);
    return std::make_unique<TrTNullaryOpExpression<F>>();
}

// F carries the C++ function together with its argument and result types. The argument is passed
// by reference and stays owned by the vector; the name goes along for error messages.
template <class F>
std::unique_ptr<TrExpression> unary(const std::wstring& name, const expression_arguments& arguments)
{
    check_count(name, arguments, 1);
    return std::make_unique<TrTUnaryOpExpression<F>>(name, *arguments[0]);
}

// Arguments are handed on in the order written, which is also the order of the function's
// parameters: Left(s, 3) gives left_helper the string first and the count second.
template <class F>
std::unique_ptr<TrExpression> binary(const std::wstring& name, const expression_arguments& arguments)
{
    check_count(name, arguments, 2);
    return std::make_unique<TrTBinaryOpExpression<F>>(name, *arguments[0], *arguments[1]);
}

// As with binary, the written order counts: in Mid(s, 2, 4) the start is 2 and the length 4.
template <class F>
std::unique_ptr<TrExpression> ternary(const std::wstring& name, const expression_arguments& arguments)
{
    check_count(name, arguments, 3);
    return std::make_unique<TrTTernaryOpExpression<F>>(name, *arguments[0], *arguments[1], *arguments[2]);
}

// These templates shorten the table rows. Each instance is a constant pointer to a factory, and a
// function with another signature does not compile as its argument.
template <double (*Function)(double)>
constexpr expression_factory math = unary<UnaryFuncOp<double, double, Function>>;
template <std::wstring (*Function)(const std::wstring&)>
constexpr expression_factory text = unary<UnaryFuncOp<std::wstring, const std::wstring&, Function>>;
// The date is passed by value and the part comes back unsigned, as day_helper, month_helper and
// year_helper declare it.
template <unsigned (*Function)(Date)>
constexpr expression_factory date_part = unary<UnaryFuncOp<unsigned, Date, Function>>;
template <double (*Function)(const IGeometryPtr&)>
constexpr expression_factory measure = unary<UnaryFuncOp<double, const IGeometryPtr&, Function>>;
// Unlike measure, the result is itself a geometry, so calls can be nested, as in
// ShapeArea(ConvexHull([Shape])).
template <IGeometryPtr (*Function)(const IGeometryPtr&)>
constexpr expression_factory shape = unary<UnaryFuncOp<IGeometryPtr, const IGeometryPtr&, Function>>;

// The values are the category codes that callers pass to expression_functions_by_category, so
// renumbering them changes what those callers get.
enum : int { NumberFunctions = 1, StringFunctions = 2, DateFunctions = 3, GeometryFunctions = 4 };

}  // namespace

// The order of the rows is the order in which a category is listed. The argument count here only
// informs callers; the factory enforces its own, so the two must be changed together, as with Mid:
// ternary and 3. A new name must start with an ASCII letter and hold only ASCII letters and
// digits, or the parser cannot read it as a call. The entry of nulls has to stay last, since the
// loops below have no other end.
const expression_function_entry expression_function_table[] = {
    {L"Abs", math<abs_of>, NumberFunctions, 1, "\\b Abs(x)\\b0 \\par\nCalculates the absolute value of \\i x\\i0 ."},
    {L"Atan", math<atan_of>, NumberFunctions, 1, "\\b Atan(x)\\b0 \\par\nCalculates the arctangent of \\i x\\i0 ."},
    {L"Cos", math<cos_of>, NumberFunctions, 1, "\\b Cos(x)\\b0 \\par\nCalculates the cosine of \\i x\\i0 ."},
    {L"Day", date_part<day_helper>, DateFunctions, 1,
     "\\b Day(date)\\b0 \\par\nReturns a numeric value from 1 through 31 representing\\par\n"
     "the day of the month of \\i date\\i0 ."},
    {L"Exp", math<exp_of>, NumberFunctions, 1, "\\b Exp(x)\\b0 \\par\nCalculates the exponential of \\i x\\i0 ."},
    {L"Floor", math<floor_of>, NumberFunctions, 1, "\\b Floor(x)\\b0 \\par\nCalculates the floor of \\i x\\i0 ."},
    {L"Len", unary<UnaryFuncOp<unsigned, const std::wstring&, length_helper>>, StringFunctions, 1,
     "\\b Len(string)\\b0 \\par\nReturs the length of \\i string\\i0 ."},
    {L"Log", math<log_of>, NumberFunctions, 1, "\\b Log(x)\\b0 \\par\nCalculates the natural logarithm of \\i x\\i0 ."},
    {L"Month", date_part<month_helper>, DateFunctions, 1,
     "\\b Month(date)\\b0 \\par\nReturns a numeric value from 1 through 12 representing\\par\n"
     "the month of \\i date\\i0 ."},
    {L"ShapeArea", measure<shape_area_helper>, GeometryFunctions, 1,
     "\\b ShapeArea(geometry)\\b0 \\par\nCalculates the area of \\i geometry\\i0 ."},
    {L"ShapeLength", measure<shape_length_helper>, GeometryFunctions, 1,
     "\\b ShapeLength(geometry)\\b0 \\par\nCalculates the length of \\i geometry\\i0 ."},
    {L"Sin", math<sin_of>, NumberFunctions, 1, "\\b Sin(x)\\b0 \\par\nCalculates the sine of \\i x\\i0 ."},
    {L"Sqrt", math<sqrt_of>, NumberFunctions, 1, "\\b Sqrt(x)\\b0 \\par\nCalculates the square root of \\i x\\i0 ."},
    {L"Tan", math<tan_of>, NumberFunctions, 1, "\\b Tan(x)\\b0 \\par\nCalculates the tangent of \\i x\\i0 ."},
    {L"Year", date_part<year_helper>, DateFunctions, 1,
     "\\b Year(date)\\b0 \\par\nReturns a numeric value representing the year of \\i date\\i0 ."},
    {L"LCase", text<lcase_helper>, StringFunctions, 1,
     "\\b LCase(string)\\b0 \\par\nReturns a string converted to lowercase."},
    {L"Left", binary<BinaryFuncOp<std::wstring, const std::wstring&, unsigned, left_helper>>, StringFunctions, 2,
     "\\b Left(string, n)\\b0 \\par\nReturns a string containing \\i n\\i0   characters from\\par\n"
     "the left side of a string."},
    {L"LTrim", text<ltrim_helper>, StringFunctions, 1,
     "\\b LTrim(string)\\b0 \\par\nReturns a string containing a copy of \\i string\\i0   with\\par\n"
     "no leading spaces."},
    {L"Mid", ternary<TernaryFuncOp<std::wstring, const std::wstring&, unsigned, unsigned, mid_helper>>, StringFunctions,
     3,
     "\\b Mid(string, start, length)\\b0 \\par\nReturns a string containing \\i length\\i0   characters\\par\n"
     "from \\i string\\i0   starting from \\i start\\i0 .\n"},
    {L"Right", binary<BinaryFuncOp<std::wstring, const std::wstring&, unsigned, right_helper>>, StringFunctions, 2,
     "\\b Right(string, n)\\b0 \\par\nReturns a string containing \\i n\\i0   characters from\\par\n"
     "the right side of a string."},
    {L"RTrim", text<rtrim_helper>, StringFunctions, 1,
     "\\b RTrim(string)\\b0 \\par\nReturns a string containing a copy of \\i string\\i0   with\\par\n"
     "no trailing spaces."},
    {L"Space", unary<UnaryFuncOp<std::wstring, unsigned, space_helper>>, StringFunctions, 1,
     "\\b Space(n)\\b0 \\par\nReturns a string consisting of \\i n\\i0   spaces."},
    {L"Trim", text<trim_helper>, StringFunctions, 1,
     "\\b Trim(string)\\b0 \\par\nReturns a string containing a copy of \\i string\\i0   with\\par\n"
     "no leading or trailing spaces."},
    {L"UCase", text<ucase_helper>, StringFunctions, 1,
     "\\b UCase(string)\\b0 \\par\nReturns \\i string\\i0   converted to uppercase."},
    {L"Date", ternary<TernaryFuncOp<Date, unsigned, unsigned, unsigned, date_helper>>, DateFunctions, 3,
     "\\b Date(year, month, day)\\b0 \\par\nConstructs the date from the specified \\i year\\i0 ,\\par\n"
     "\\i month\\i0   and \\i day\\i0 .\n"},
    {L"Today", nullary<NullaryFuncOp<Date, today_helper>>, DateFunctions, 0,
     "\\b Today()\\b0 \\par\nReturns the current system date."},
    {L"Centroid", shape<centroid_helper>, GeometryFunctions, 1,
     "\\b Centroid(geometry)\\b0 \\par\nCalculates the Centroid of \\i geometry\\i0 ."},
    {L"ConvexHull", shape<convex_hull_helper>, GeometryFunctions, 1,
     "\\b ConvexHull(geometry)\\b0 \\par\nCalculates the Convex Hull of \\i geometry\\i0 ."},
    {L"Envelope", shape<envelope_helper>, GeometryFunctions, 1,
     "\\b Envelope(geometry)\\b0 \\par\nCalculates the Envelope of \\i geometry\\i0 ."},
    {L"FromPoint", shape<from_point_helper>, GeometryFunctions, 1,
     "\\b FromPoint(geometry)\\b0 \\par\nCalculates the From Point of \\i geometry\\i0 ."},
    {L"LabelPoint", shape<label_point_helper>, GeometryFunctions, 1,
     "\\b LabelPoint(geometry)\\b0 \\par\nCalculates the Label Point of \\i geometry\\i0 ."},
    {L"ToPoint", shape<to_point_helper>, GeometryFunctions, 1,
     "\\b ToPoint(geometry)\\b0 \\par\nCalculates the To Point of \\i geometry\\i0 ."},
    {nullptr, nullptr, 0, 0, nullptr},
};

namespace velkor {

// Compares exactly, so len does not find Len; of two rows with the same name the first would win.
// The reference points into the constant table and stays valid for the whole run.
const expression_function_entry& expression_function(const std::wstring& name)
{
    for (const expression_function_entry* entry = expression_function_table; entry->name; ++entry)
        if (name == entry->name)
            return *entry;
    throw TrExpression::UnknownFunctionException(name);
}

expression_function_help expression_function_info(const wchar_t* name)
{
    // A null pointer is replaced first, because constructing a std::wstring from null is
    // undefined.
    const expression_function_entry& entry = expression_function(name ? name : L"");
    // The help pointer refers to a string literal: the caller must not free it and may keep it.
    return {entry.argument_count, entry.help};
}

// The pointers lead into the constant table, so they remain valid after the vector is gone. The
// closing entry is never returned, because the loop ends before its category is compared.
std::vector<const expression_function_entry*> expression_functions_by_category(int category)
{
    std::vector<const expression_function_entry*> entries;
    for (const expression_function_entry* entry = expression_function_table; entry->name; ++entry)
        if (entry->category == category)
            entries.push_back(entry);
    return entries;
}

}  // namespace velkor
