#pragma once
// Query filters (a where clause in OGR SQL and the fields to fetch) and
// spatial filters (a geometry and how rows must relate to it).
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/geometry/fwd.h"

enum esriSpatialRelEnum {
    esriSpatialRelUndefined = 0,
    esriSpatialRelIntersects = 1,
    esriSpatialRelEnvelopeIntersects = 2,
    esriSpatialRelIndexIntersects = 3,
    esriSpatialRelTouches = 4,
    esriSpatialRelOverlaps = 5,
    esriSpatialRelCrosses = 6,
    esriSpatialRelWithin = 7,
    esriSpatialRelContains = 8,
    esriSpatialRelRelation = 9,
};

VK_INTERFACE(IQueryFilter);
VK_INTERFACE(ISpatialFilter);

class IQueryFilter : public virtual IUnknown {
public:
    virtual std::wstring WhereClause() const = 0;
    virtual void put_WhereClause(const std::wstring& where) = 0;
    // Comma-separated field names, or "*" for all.
    virtual std::wstring SubFields() const = 0;
    virtual void put_SubFields(const std::wstring& fields) = 0;
    virtual void AddField(const std::wstring& field) = 0;
    virtual IQueryFilterPtr Clone() const = 0;
};

class ISpatialFilter : public virtual IQueryFilter {
public:
    virtual IGeometryPtr Geometry() const = 0;
    virtual void putref_Geometry(IGeometry* geometry) = 0;
    virtual std::wstring GeometryField() const = 0;
    virtual void put_GeometryField(const std::wstring& name) = 0;
    virtual esriSpatialRelEnum SpatialRel() const = 0;
    virtual void put_SpatialRel(esriSpatialRelEnum relation) = 0;
    // A DE-9IM pattern such as "T********", used with esriSpatialRelRelation.
    virtual std::wstring SpatialRelDescription() const = 0;
    virtual void put_SpatialRelDescription(const std::wstring& pattern) = 0;
};

namespace gdb {

IQueryFilterPtr new_query_filter();
ISpatialFilterPtr new_spatial_filter();

}  // namespace gdb
