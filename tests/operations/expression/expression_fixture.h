#pragma once
// A small table (fields and one row) to parse and evaluate expressions
// against, and a one-line description of every outcome, so that tests can
// be tables of text in and outcome out.
#include <string>
#include <vector>

#include "operations/expression/expression_fields.h"
#include "operations/expression/expression_row.h"
#include "platform/com/variant.h"

namespace velkor::test {

struct TestField {
    std::wstring name;
    int field_type;  // esriFieldType
    VARIANT value;
};

class TestTable : public ExpressionFields, public ExpressionRow {
public:
    explicit TestTable(std::vector<TestField> fields) : fields_(std::move(fields)) {}

    // Case-insensitive, as field collections match names.
    long FindField(const std::wstring& name) const override;
    int FieldType(long index) const override { return fields_.at(index).field_type; }
    VARIANT Value(long index) const override
    {
        ++reads_;
        return fields_.at(index).value;
    }

    void set_value(long index, VARIANT value) { fields_.at(index).value = std::move(value); }
    // How many field values were read so far.
    int reads() const { return reads_; }

private:
    std::vector<TestField> fields_;
    mutable int reads_ = 0;
};

// Num 2.5 (double), Int 7 (integer, VT_I4), Name "Abc" (string), When
// 2024-03-15 (date), Shape (geometry, no shape), Data (blob), Id (GUID),
// Missing (double, NULL), MissingText (string, NULL), MissingDate (date,
// NULL), " Spaced" (string "x"), Neg -3 (integer), Big 5e9 (double),
// Stamp 2024-03-15 18:00 (date), Far (date beyond year 9999).
TestTable standard_table();

// "R8 3.5", "UINT 3", "BSTR text", "DATE 2024-03-15", "NULL", "UNKNOWN" (an
// object), "UNKNOWN null", "EMPTY"; NaN as "R8 nan" whatever its sign.
std::wstring describe(const VARIANT& value);

// Parses `text` against the table and evaluates it on its row; the value as
// described above, or the failure: "syntax error at N", the message of
// another expression exception, "bad cast", "out of range", the message of
// a velkor::exception, or "COM error 0x80004003".
std::wstring outcome(const std::wstring& text, const TestTable& table = standard_table());

}  // namespace velkor::test
