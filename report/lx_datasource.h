#pragma once
// The record source behind a detail band: positioned on one row at a time,
// with named columns.
#include <string>

#include "platform/com/variant.h"

class CLxSection;

class ILxDataSource {
public:
    virtual ~ILxDataSource() = default;
    // Keeps the owner band; false when the source cannot be used.
    virtual bool Initialise(CLxSection* owner) = 0;
    // Positions on the first row; true when there is one.
    virtual bool Reset() = 0;
    virtual bool Next() = 0;
    virtual void Close() = 0;
    virtual long ColumnCount() const = 0;
    virtual std::wstring ColumnName(long index) const = 0;
    virtual std::wstring ColumnCaption(long index) const = 0;
    // Index of the column with that name (case-insensitive), or -1.
    virtual long FindColumn(const std::wstring& name) const = 0;
    // Value of a column in the current row; empty when there is none.
    virtual VARIANT Value(long index) const = 0;
};
