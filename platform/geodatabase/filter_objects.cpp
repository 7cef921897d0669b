// The filter objects: a filter on attributes (a where clause and the fields
// to fetch), and one that also asks how each row's shape relates to a
// geometry.
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/query_filter_fields.h"

namespace gdb {
namespace {

class QueryFilter final : public QueryFilterBase<QueryFilter, IQueryFilter> {};

class SpatialFilter final : public QueryFilterBase<SpatialFilter, ISpatialFilter> {
public:
    IGeometryPtr Geometry() const override { return geometry_; }
    void putref_Geometry(IGeometry* geometry) override { geometry_ = geometry; }
    std::wstring GeometryField() const override { return geometry_field_; }
    void put_GeometryField(const std::wstring& name) override { geometry_field_ = name; }
    esriSpatialRelEnum SpatialRel() const override { return relation_; }
    void put_SpatialRel(esriSpatialRelEnum relation) override { relation_ = relation; }
    std::wstring SpatialRelDescription() const override { return pattern_; }
    void put_SpatialRelDescription(const std::wstring& pattern) override
    {
        pattern_ = pattern;
        relation_ = esriSpatialRelRelation;
    }

private:
    IGeometryPtr geometry_;
    std::wstring geometry_field_;
    esriSpatialRelEnum relation_ = esriSpatialRelIntersects;
    std::wstring pattern_;
};

}  // namespace

IQueryFilterPtr new_query_filter()
{
    return com::make<QueryFilter>();
}

ISpatialFilterPtr new_spatial_filter()
{
    return com::make<SpatialFilter>();
}

}  // namespace gdb
