/*
 * Declares how a domain describes itself and tests a value, with one derived interface for lists
 * of codes and one for ranges. The factory functions take just name, field type and description;
 * codes and bounds are put in afterwards through AddCode, put_MinValue and put_MaxValue.
 */
#pragma once
// Attribute domains: coded values (kept in code order) and ranges.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "platform/geodatabase/field_type.h"

enum esriDomainType {
    esriDTRange = 1,
    esriDTCodedValue = 2,
};

VK_INTERFACE(IDomain);
VK_INTERFACE(ICodedValueDomain);
VK_INTERFACE(IRangeDomain);

class IDomain : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    virtual std::wstring Description() const = 0;
    virtual esriDomainType Type() const = 0;
    virtual esriFieldType FieldType() const = 0;
    // True when the value is allowed; an empty or NULL value is a member.
    virtual bool MemberOf(const VARIANT& value) const = 0;
};

// Indexes run from 0 to CodeCount() - 1. Name(long) would hide the inherited Name(), hence the
// using declaration: Name() is the domain's own name, Name(0) that of its first code.
class ICodedValueDomain : public virtual IDomain {
public:
    virtual long CodeCount() const = 0;
    virtual std::wstring Name(long index) const = 0;
    virtual VARIANT Value(long index) const = 0;
    virtual void AddCode(const VARIANT& value, const std::wstring& name) = 0;
    using IDomain::Name;
};

class IRangeDomain : public virtual IDomain {
public:
    virtual VARIANT MinValue() const = 0;
    virtual VARIANT MaxValue() const = 0;
    // An empty VARIANT stands for an end without a bound; domain_bridge passes one for a bound
    // GDAL leaves unset.
    virtual void put_MinValue(const VARIANT& value) = 0;
    virtual void put_MaxValue(const VARIANT& value) = 0;
};

namespace gdb {

ICodedValueDomainPtr new_coded_value_domain(const std::wstring& name, esriFieldType field_type,
                                            const std::wstring& description = {});
IRangeDomainPtr new_range_domain(const std::wstring& name, esriFieldType field_type,
                                 const std::wstring& description = {});

}  // namespace gdb
