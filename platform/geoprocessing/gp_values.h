#pragma once
// The kinds of values the tools read: booleans, numbers, texts, linear
// distances, coordinate systems, fields and lists of values. Data set,
// file and folder values are data elements (gp_data_element.h).
#include <string>

#include "platform/geodatabase/field.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/units.h"
#include "platform/geoprocessing/gp_value.h"

class IGPBoolean : public virtual IUnknown {
public:
    virtual bool Value() const = 0;
    virtual void put_Value(bool value) = 0;
};
VK_SMARTPTR(IGPBoolean);

// An empty number reads as 0.
class IGPDouble : public virtual IUnknown {
public:
    virtual double Value() const = 0;
    virtual void put_Value(double value) = 0;
};
VK_SMARTPTR(IGPDouble);

class IGPLong : public virtual IUnknown {
public:
    virtual long Value() const = 0;
    virtual void put_Value(long value) = 0;
};
VK_SMARTPTR(IGPLong);

class IGPString : public virtual IUnknown {
public:
    virtual std::wstring Value() const = 0;
    virtual void put_Value(const std::wstring& value) = 0;
};
VK_SMARTPTR(IGPString);

// A distance: a number in a linear or angular unit ("100 Meters").
class IGPLinearUnit : public virtual IUnknown {
public:
    virtual double Value() const = 0;
    virtual void put_Value(double value) = 0;
    virtual esriUnits Units() const = 0;
    virtual void put_Units(esriUnits units) = 0;
    // The distance in other units: metres (9) and decimal degrees (11) are
    // reached through the Earth's mean radius when the kinds differ.
    // _com_error E_INVALIDARG from or to esriUnknownUnits.
    virtual double ConvertValue(esriUnits units) const = 0;
};
VK_SMARTPTR(IGPLinearUnit);

class IGPCoordinateSystem : public virtual IUnknown {
public:
    virtual ISpatialReferencePtr SpatialReference() const = 0;
    virtual void putref_SpatialReference(ISpatialReference* spatial_reference) = 0;
};
VK_SMARTPTR(IGPCoordinateSystem);

// A field named by the user. Until it is matched with the field of a table
// it holds only the name.
class IGPFieldValue : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    // The matched field; null while only the name is known.
    virtual IFieldPtr Field() const = 0;
    virtual void putref_Field(IField* field) = 0;
};
VK_SMARTPTR(IGPFieldValue);

// A list of values of one member type; its text joins them with ";".
class IGPMultiValue : public virtual IUnknown {
public:
    virtual IGPDataTypePtr MemberDataType() const = 0;
    virtual void putref_MemberDataType(IGPDataType* type) = 0;
    virtual long Count() const = 0;
    virtual IGPValuePtr Value(long index) const = 0;
    virtual void AddValue(IGPValue* value) = 0;
    virtual void RemoveAll() = 0;
};
VK_SMARTPTR(IGPMultiValue);

namespace gp {

// Empty values unless given one.
IGPValuePtr new_boolean(bool value = false);
IGPValuePtr new_double();
IGPValuePtr new_double(double value);
IGPValuePtr new_long();
IGPValuePtr new_long(long value);
IGPValuePtr new_string(const std::wstring& value = {});
IGPValuePtr new_linear_unit();
IGPValuePtr new_linear_unit(double value, esriUnits units);
IGPValuePtr new_coordinate_system(ISpatialReference* spatial_reference = nullptr);
IGPValuePtr new_field_value(const std::wstring& name);
IGPValuePtr new_field_value(IField* field);
IGPValuePtr new_multi_value(IGPDataType* member_type);

}  // namespace gp
