/*
 * Folds field type codes into the five expression types and decides when one type may stand for
 * another.
 */
#include "operations/expression/expression_type.h"

#include "operations/expression/tr_expression_exceptions.h"

namespace velkor {
namespace {

// esriFieldType codes the language can read.
enum : int {
    FieldSmallInteger = 0,
    FieldInteger = 1,
    FieldSingle = 2,
    FieldDouble = 3,
    FieldString = 4,
    FieldDate = 5,
    FieldOID = 6,
    FieldGeometry = 7,
    FieldBlob = 8,
};

}  // namespace

std::wstring expression_type_name(int type)
{
    switch (type) {
    case ExpressionNumeric: return L"Numeric";
    case ExpressionString: return L"String";
    case ExpressionDate: return L"Date";
    case ExpressionGeometry: return L"Geometry";
    case ExpressionBlob: return L"Blob";
    default: return L"Unknown";
    }
}

int expression_type_of_field(int field_type)
{
    // Both integer widths, both floating-point widths and the object id become one numeric type,
    // so later checks need not tell them apart.
    switch (field_type) {
    case FieldSmallInteger:
    case FieldInteger:
    case FieldSingle:
    case FieldDouble:
    case FieldOID: return ExpressionNumeric;
    case FieldString: return ExpressionString;
    case FieldDate: return ExpressionDate;
    case FieldGeometry: return ExpressionGeometry;
    case FieldBlob: return ExpressionBlob;
    default: throw TrExpression::UnsupportedFieldTypeException();
    }
}

bool expression_types_compatible(int found, int expected)
{
    if (found == expected)
        return true;
    // The rule runs one way: a number (1) passes where text (2) is expected, but text fails where
    // a number is expected. An unlisted code also passes as text, since just geometry and blob are
    // shut out.
    return expected == ExpressionString && found != ExpressionGeometry && found != ExpressionBlob;
}

}  // namespace velkor
