#pragma once
// Checks field and table names against the rules of a target workspace and
// proposes corrected ones.
#include <string>

#include "platform/geodatabase/field.h"
#include "platform/geodatabase/name_errors.h"
#include "platform/geodatabase/workspace.h"

VK_INTERFACE(IFieldError);
VK_INTERFACE(IEnumFieldError);
VK_INTERFACE(IFieldChecker);

class IFieldError : public virtual IUnknown {
public:
    virtual long FieldIndex() const = 0;
    virtual esriFieldNameErrorType FieldError() const = 0;
};

class IEnumFieldError : public virtual IUnknown {
public:
    // The next error, or null at the end.
    virtual IFieldErrorPtr Next() = 0;
    virtual void Reset() = 0;
};

class IFieldChecker : public virtual IUnknown {
public:
    // The workspace whose rules apply; null applies the general rules.
    virtual IWorkspacePtr ValidateWorkspace() const = 0;
    virtual void putref_ValidateWorkspace(IWorkspace* workspace) = 0;
    // The corrected copy of the fields, and the errors found (null when
    // there are none).
    virtual void Validate(IFields* fields, IEnumFieldErrorPtr& errors, IFieldsPtr& fixed_fields) = 0;
    // The error type and the corrected name.
    virtual esriTableNameErrorType ValidateTableName(const std::wstring& table_name, std::wstring& fixed_name) = 0;
};

namespace gdb {

IFieldCheckerPtr new_field_checker();

}  // namespace gdb
