#pragma once
// The field collection that the parser resolves field names against.
#include <string>

namespace velkor {

class ExpressionFields {
public:
    virtual ~ExpressionFields() = default;

    // The index of the field that `name` denotes, by the collection's own
    // matching rules; negative when there is none. A failure raises _com_error.
    virtual long FindField(const std::wstring& name) const = 0;
    // The esriFieldType code of the field at `index`.
    virtual int FieldType(long index) const = 0;

protected:
    ExpressionFields() = default;
    ExpressionFields(const ExpressionFields&) = default;
    ExpressionFields& operator=(const ExpressionFields&) = default;
};

}  // namespace velkor
