#pragma once
// Domains: the values a parameter accepts beyond its data type.
#include <string>

#include "platform/geodatabase/field.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geoprocessing/gp_value.h"

// Choices: each code a value with a name; the names are the keywords shown
// and typed. Codes keep the order they were added in.
class IGPCodedValueDomain : public virtual IGPDomain {
public:
    virtual void AddCode(IGPValue* value, const std::wstring& name) = 0;
    // A string value as code.
    virtual void AddStringCode(const std::wstring& code, const std::wstring& name) = 0;
    virtual void Empty() = 0;
    virtual long CodeCount() const = 0;
    virtual std::wstring Name(long index) const = 0;
    virtual IGPValuePtr Value(long index) const = 0;
    // The code of a name; null when there is none.
    virtual IGPValuePtr FindName(const std::wstring& name) const = 0;
};
VK_SMARTPTR(IGPCodedValueDomain);

// Field types a field value may have; a field known only by name passes.
class IGPFieldDomain : public virtual IGPDomain {
public:
    virtual void AddType(esriFieldType type) = 0;
    virtual long TypeCount() const = 0;
    virtual esriFieldType Type(long index) const = 0;
};
VK_SMARTPTR(IGPFieldDomain);

// Geometry types and the presence of Z values and measures a feature class
// value must have. A value whose dataset cannot be opened passes (whether
// it exists is checked elsewhere).
class IGPFeatureClassDomain : public virtual IGPDomain {
public:
    virtual void AddType(esriGeometryType type) = 0;
    virtual long TypeCount() const = 0;
    virtual esriGeometryType Type(long index) const = 0;
    // check: whether Z values are checked at all; required: whether they
    // must be there (true) or must not be (false).
    virtual void SetHasZ(bool check, bool required) = 0;
    virtual void SetHasM(bool check, bool required) = 0;
};
VK_SMARTPTR(IGPFeatureClassDomain);

// File name extensions (".csv"), compared ignoring case.
class IGPFileDomain : public virtual IGPDomain {
public:
    virtual void AddType(const std::wstring& extension) = 0;
    virtual long TypeCount() const = 0;
    virtual std::wstring Type(long index) const = 0;
};
VK_SMARTPTR(IGPFileDomain);

namespace gp {

IGPCodedValueDomainPtr new_coded_value_domain();
IGPFieldDomainPtr new_field_domain();
IGPFeatureClassDomainPtr new_feature_class_domain();
IGPFileDomainPtr new_file_domain();

}  // namespace gp
