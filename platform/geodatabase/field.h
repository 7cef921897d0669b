/*
 * Declares the interfaces through which fields, field sets and geometry definitions are read and
 * built. Each of the three has a read interface and an Edit interface derived from it, so an
 * object can be filled through the second and passed on as the first. A field set holds fields,
 * and a geometry field holds a geometry definition. The new_ functions at the end hand out Edit
 * pointers as the starting point, and Clone gives a copy to change without touching the source.
 */
#pragma once
// Fields, field sets and geometry definitions.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "platform/geodatabase/field_type.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"

// These lines come before the classes because the signatures below already use the matching Ptr
// types; IGeometryDef::Clone, for one, returns an IGeometryDefPtr.
VK_INTERFACE(IDomain);
VK_INTERFACE(IGeometryDef);
VK_INTERFACE(IGeometryDefEdit);
VK_INTERFACE(IField);
VK_INTERFACE(IFieldEdit);
VK_INTERFACE(IFields);
VK_INTERFACE(IFieldsEdit);
VK_INTERFACE(IModelInfo);

// Virtual inheritance, here and in the other interfaces, leaves one shared IUnknown base in an
// object that implements several of them.
class IGeometryDef : public virtual IUnknown {
public:
    virtual esriGeometryType GeometryType() const = 0;
    virtual bool HasZ() const = 0;
    virtual bool HasM() const = 0;
    virtual ISpatialReferencePtr SpatialReference() const = 0;
    virtual long GridCount() const = 0;
    virtual double GridSize(long index) const = 0;
    virtual long AvgNumPoints() const = 0;
    virtual IGeometryDefPtr Clone() const = 0;
};

// Derives from the read interface, so one pointer can both set a property and read it back.
class IGeometryDefEdit : public virtual IGeometryDef {
public:
    virtual void put_GeometryType(esriGeometryType type) = 0;
    virtual void put_HasZ(bool has_z) = 0;
    virtual void put_HasM(bool has_m) = 0;
    virtual void put_SpatialReference(ISpatialReference* sr) = 0;
    virtual void put_GridCount(long count) = 0;
    virtual void put_GridSize(long index, double size) = 0;
    virtual void put_AvgNumPoints(long count) = 0;
};

class IField : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    // The implementation in field.cpp returns the name when no alias was set, so an alias equal to
    // the name does not prove that one was given.
    virtual std::wstring AliasName() const = 0;
    virtual esriFieldType Type() const = 0;
    // CheckValue in field.cpp applies this to text and GUID types, not to XML, and takes zero or
    // less as no limit.
    virtual long Length() const = 0;
    virtual long Precision() const = 0;
    virtual long Scale() const = 0;
    virtual bool IsNullable() const = 0;
    virtual bool Required() const = 0;
    virtual bool Editable() const = 0;
    virtual VARIANT DefaultValue() const = 0;
    virtual IDomainPtr Domain() const = 0;
    virtual bool DomainFixed() const = 0;
    // Null for fields that are not of type esriFieldTypeGeometry.
    virtual IGeometryDefPtr GeometryDef() const = 0;
    // An editable copy with the same properties.
    virtual IFieldPtr Clone() const = 0;
    // True when the value fits the field's type, length and nullability.
    virtual bool CheckValue(const VARIANT& value) const = 0;
};

// Code that holds an IFieldPtr gets here by converting the pointer, as the field checker does to
// rename a cloned field.
class IFieldEdit : public virtual IField {
public:
    virtual void put_Name(const std::wstring& name) = 0;
    virtual void put_AliasName(const std::wstring& alias) = 0;
    // Call this before the nullable, required and editable setters: for object id and global id
    // types the implementation overwrites those three flags.
    virtual void put_Type(esriFieldType type) = 0;
    virtual void put_Length(long length) = 0;
    virtual void put_Precision(long precision) = 0;
    virtual void put_Scale(long scale) = 0;
    virtual void put_IsNullable(bool nullable) = 0;
    virtual void put_Required(bool required) = 0;
    virtual void put_Editable(bool editable) = 0;
    virtual void put_DefaultValue(const VARIANT& value) = 0;
    virtual void put_Domain(IDomain* domain) = 0;
    virtual void put_DomainFixed(bool fixed) = 0;
    virtual void put_GeometryDef(IGeometryDef* definition) = 0;
};

// Kept apart from IField, so a model name is reached through a pointer of this type. The field
// object in field.cpp implements both.
class IModelInfo : public virtual IUnknown {
public:
    virtual std::wstring ModelName() const = 0;
    virtual void put_ModelName(const std::wstring& name) = 0;
};

// Fields are addressed by position, from 0 to FieldCount()-1, and the lookups by name return such
// a position.
class IFields : public virtual IUnknown {
public:
    virtual long FieldCount() const = 0;
    // Throws E_INVALIDARG for an index outside 0..FieldCount()-1.
    virtual IFieldPtr Field(long index) const = 0;
    // Index of the field, ignoring case; "TABLE.FIELD" also finds FIELD.
    // -1 when there is none.
    virtual long FindField(const std::wstring& name) const = 0;
    virtual long FindFieldByAliasName(const std::wstring& alias) const = 0;
    // A copy holding copies of the fields.
    virtual IFieldsPtr Clone() const = 0;
};

class IFieldsEdit : public virtual IFields {
public:
    // The field checker adds its copies in source order, so that the indexes in its error list fit
    // the corrected set as well.
    virtual void AddField(IField* field) = 0;
    virtual void DeleteField(IField* field) = 0;
    virtual void DeleteAllFields() = 0;
    // Replaces the field at index (the platform's put_Field).
    virtual void put_Field(long index, IField* field) = 0;
    virtual void put_FieldCount(long count) = 0;
};

namespace gdb {

// Starts as a nullable, editable integer field without a name; the caller sets the rest.
IFieldEditPtr new_field();
IFieldsEditPtr new_fields();
IGeometryDefEditPtr new_geometry_def();

}  // namespace gdb
