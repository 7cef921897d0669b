#pragma once
// The value types of calculated-field expressions and the rule by which one
// may stand where another is expected.
#include <string>

namespace velkor {

// Expression type codes. Field types arrive as esriFieldType codes.
enum ExpressionType : int {
    ExpressionNumeric = 1,
    ExpressionString = 2,
    ExpressionDate = 3,
    ExpressionGeometry = 4,
    ExpressionBlob = 5,
};

// "Numeric", "String", "Date", "Geometry", "Blob"; "Unknown" for other codes.
std::wstring expression_type_name(int type);

// The expression type of an esriFieldType; throws
// TrExpression::UnsupportedFieldTypeException for raster, GUID, global id,
// XML and any unlisted code.
int expression_type_of_field(int field_type);

// True when a value of type `found` may stand where `expected` is wanted:
// equal types, or any non-geometry, non-blob value where text is expected.
bool expression_types_compatible(int found, int expected);

}  // namespace velkor
