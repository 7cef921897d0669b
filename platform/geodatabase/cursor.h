#pragma once
// Cursors over the rows of a table: search, update and insert.
#include "platform/geodatabase/row.h"

VK_INTERFACE(ICursor);
VK_INTERFACE(IFeatureCursor);

class ICursor : public virtual IUnknown {
public:
    // The next row, or null at the end. A recycling cursor hands out one row
    // object that the next call overwrites.
    virtual IRowPtr NextRow() = 0;
    // Update cursors: writes the current row with the given values.
    virtual void UpdateRow(IRow* row) = 0;
    virtual void DeleteRow() = 0;
    // Insert cursors: writes a new row from the buffer; returns its OID.
    virtual long long InsertRow(IRowBuffer* buffer) = 0;
    virtual void Flush() = 0;
    virtual IFieldsPtr Fields() const = 0;
    virtual long FindField(const std::wstring& name) const = 0;
};

class IFeatureCursor : public virtual IUnknown {
public:
    virtual IFeaturePtr NextFeature() = 0;
    virtual void UpdateFeature(IFeature* feature) = 0;
    virtual void DeleteFeature() = 0;
    virtual long long InsertFeature(IFeatureBuffer* buffer) = 0;
    virtual void Flush() = 0;
    virtual IFieldsPtr Fields() const = 0;
    virtual long FindField(const std::wstring& name) const = 0;
};
