#pragma once
// Row buffers, rows and features. Values are VARIANTs: Value(i) of a NULL
// field is NULL, and putting NULL into a non-nullable field raises
// FDO_E_FIELD_NOT_NULLABLE (0x80040659); EMPTY asks for the default.
#include "platform/geodatabase/field.h"

VK_INTERFACE(IRowBuffer);
VK_INTERFACE(IRow);
VK_INTERFACE(IFeatureBuffer);
VK_INTERFACE(IFeature);
VK_INTERFACE(ITable);

namespace gdb {
class RowData;
// The data of a row or buffer made here; null for anything else.
RowData* row_data_of(IRowBuffer* row) noexcept;
}  // namespace gdb

class IRowBuffer : public virtual IUnknown {
public:
    virtual VARIANT Value(long index) const = 0;
    virtual void put_Value(long index, const VARIANT& value) = 0;
    // The fields of the row's table (the same object the table gives).
    virtual IFieldsPtr Fields() const = 0;

private:
    // The data behind this library's own rows, reached without a cross-cast
    // (those are slow in deep interface hierarchies, and cursors ask for
    // every row).
    friend gdb::RowData* gdb::row_data_of(IRowBuffer*) noexcept;
    virtual gdb::RowData* row_data() noexcept { return nullptr; }
};

class IRow : public virtual IRowBuffer {
public:
    virtual bool HasOID() const = 0;
    virtual long long OID() const = 0;
    virtual ITablePtr Table() const = 0;
    // Writes the row's values back into its table.
    virtual void Store() = 0;
    virtual void Delete() = 0;
};

class IFeatureBuffer : public virtual IRowBuffer {
public:
    // The buffer's own shape object: changes to it are written with the row.
    virtual IGeometryPtr Shape() const = 0;
    virtual void putref_Shape(IGeometry* shape) = 0;
};

class IFeature : public virtual IRow {
public:
    // The stored shape object (changes to it are written by Store).
    virtual IGeometryPtr Shape() const = 0;
    // An independent copy of the shape.
    virtual IGeometryPtr ShapeCopy() const = 0;
    virtual void putref_Shape(IGeometry* shape) = 0;
    virtual IEnvelopePtr Extent() const = 0;
};
