#pragma once
// A set of object ids of one table, and the enumeration of ids.
#include <vector>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"

enum esriSelectionType {
    esriSelectionTypeIDSet = 1,
    esriSelectionTypeSnapshot = 2,
    esriSelectionTypeHybrid = 3,
};

enum esriSelectionOption {
    esriSelectionOptionNormal = 1,
    esriSelectionOptionOnlyOne = 2,
    esriSelectionOptionEmpty = 3,
};

VK_INTERFACE(IEnumIDs);
VK_INTERFACE(ISelectionSet);
VK_INTERFACE(IWorkspace);

class IEnumIDs : public virtual IUnknown {
public:
    // The next id, or -1 at the end.
    virtual long long Next() = 0;
    virtual void Reset() = 0;
};

class ISelectionSet : public virtual IUnknown {
public:
    virtual long Count() const = 0;
    virtual IEnumIDsPtr IDs() const = 0;
    virtual ITablePtr Target() const = 0;
    virtual void Add(long long oid) = 0;
    virtual void AddList(const std::vector<long long>& oids) = 0;
    virtual void RemoveList(const std::vector<long long>& oids) = 0;
    virtual void Combine(ISelectionSet* other, int set_operation) = 0;
    // Rows of the set that pass the filter (null filter: all of them).
    virtual ICursorPtr Search(IQueryFilter* filter, bool recycling) = 0;
    virtual ICursorPtr Update(IQueryFilter* filter, bool recycling) = 0;
    // A new set of the rows of this set that pass the filter.
    virtual ISelectionSetPtr Select(IQueryFilter* filter, esriSelectionType type, esriSelectionOption option,
                                    IWorkspace* selection_container) = 0;
};

enum esriSetOperation {
    esriSetUnion = 1,
    esriSetIntersection = 2,
    esriSetDifference = 3,
    esriSetSymDifference = 4,
};
