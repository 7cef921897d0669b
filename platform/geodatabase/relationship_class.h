/*
 * Declares how callers read a relation between an origin and a destination class, ask for the rows
 * related to a given row, and step through a list of such relations.
 */
#pragma once
// Relationship classes as far as the stored formats keep them.
#include <string>
#include <vector>

#include "platform/geodatabase/table.h"

// Used to pick relations by the side a table stands on; Any takes both.
enum esriRelRole {
    esriRelRoleAny = 1,
    esriRelRoleOrigin = 2,
    esriRelRoleDestination = 3,
};

enum esriRelCardinality {
    esriRelCardinalityOneToOne = 1,
    esriRelCardinalityOneToMany = 2,
    esriRelCardinalityManyToMany = 3,
};

VK_INTERFACE(IRelationshipClass);

class IRelationshipClass : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    virtual IObjectClassPtr OriginClass() const = 0;
    virtual IObjectClassPtr DestinationClass() const = 0;
    virtual std::wstring OriginPrimaryKey() const = 0;
    // A field of the destination class; its values match the origin's primary key.
    virtual std::wstring OriginForeignKey() const = 0;
    virtual esriRelCardinality Cardinality() const = 0;
    virtual std::wstring ForwardPathLabel() const = 0;
    virtual std::wstring BackwardPathLabel() const = 0;
    // The rows of the other class related to the given row.
    virtual std::vector<IRowPtr> GetObjectsRelatedToObject(IRow* row) const = 0;
};

class IEnumRelationshipClass : public virtual IUnknown {
public:
    virtual IRelationshipClassPtr Next() = 0;
    virtual void Reset() = 0;
};
