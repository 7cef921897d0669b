#pragma once
// The fields of a table as the parser sees them: FindField and the field
// types of a field collection.
#include "operations/expression/expression_fields.h"
#include "platform/geodatabase/field.h"

namespace velkor {

class TableExpressionFields final : public ExpressionFields {
public:
    // Holds a reference to the collection; it must not be null.
    explicit TableExpressionFields(IFieldsPtr fields) : fields_(std::move(fields)) {}

    long FindField(const std::wstring& name) const override { return fields_->FindField(name); }
    int FieldType(long index) const override { return fields_->Field(index)->Type(); }

private:
    IFieldsPtr fields_;
};

}  // namespace velkor
