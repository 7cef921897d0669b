/*
 * Declares, as abstract interfaces, what an index tells of itself, an editable variant that sets
 * the same properties, and the ways to reach a table's indexes: by number, by name, by a field
 * they hold or through an enumerator. An index from new_index() can be passed on as a read-only
 * one, since the editable interface derives from the other.
 */
#pragma once
// Attribute and spatial indexes of a table.
#include <string>

#include "platform/geodatabase/field.h"

VK_INTERFACE(IIndex);
VK_INTERFACE(IIndexEdit);
VK_INTERFACE(IIndexes);
VK_INTERFACE(IEnumIndex);

// Virtual inheritance leaves a single IUnknown in an object that implements several of these
// interfaces.
class IIndex : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    virtual IFieldsPtr Fields() const = 0;
    virtual bool IsUnique() const = 0;
    virtual bool IsAscending() const = 0;
};

class IIndexEdit : public virtual IIndex {
public:
    virtual void put_Name(const std::wstring& name) = 0;
    virtual void putref_Fields(IFields* fields) = 0;
    virtual void put_IsUnique(bool unique) = 0;
    virtual void put_IsAscending(bool ascending) = 0;
};

class IEnumIndex : public virtual IUnknown {
public:
    virtual IIndexPtr Next() = 0;
    virtual void Reset() = 0;
};

class IIndexes : public virtual IUnknown {
public:
    virtual long IndexCount() const = 0;
    virtual IIndexPtr Index(long index) const = 0;
    // The indexes that hold the field (compared ignoring case).
    virtual IEnumIndexPtr FindIndexesByFieldName(const std::wstring& field_name) const = 0;
    virtual long FindIndex(const std::wstring& name) const = 0;
};

namespace gdb {

IIndexEditPtr new_index();

}  // namespace gdb
