/*
 * Turns a filter object into the two parts a table read needs, a UTF-8 where clause and an exact
 * spatial test. A part that the filter does not ask for stays empty.
 */
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/read_filter.h"

#include <ogr_geometry.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/where_clause.h"

namespace gdb {

ReadFilter make_read_filter(IQueryFilter* filter, ClassReference& table)
{
    ReadFilter spec;
    if (!filter)
        return spec;
    const std::wstring where = filter->WhereClause();
    if (where.find_first_not_of(L" \t\r\n") != std::wstring::npos) {
        check_where_clause(where);
        spec.where = to_utf8(where);
    }
    // A plain query filter does not offer this interface, so the pointer is null and the where
    // clause is the whole filter.
    ISpatialFilterPtr spatial = filter;
    if (!spatial)
        return spec;
    IGeometryPtr shape = spatial->Geometry();
    if (!shape || shape->IsEmpty())
        return spec;
    esriSpatialRelEnum relation = spatial->SpatialRel();
    if (relation == esriSpatialRelUndefined)
        relation = esriSpatialRelIntersects;
    std::string pattern;
    if (relation == esriSpatialRelRelation) {
        pattern = to_utf8(spatial->SpatialRelDescription());
        if (pattern.size() != 9 || pattern.find_first_not_of("TF*012") != std::string::npos)
            raise(E_INVALIDARG,
                  L"Invalid spatial relation \"" + spatial->SpatialRelDescription() +
                      L"\": nine characters of T, F, *, 0, 1 and 2 are expected.");
    }
    // The shape is brought into the table's reference before the conversion, because the test
    // compares it with the table's own shapes.
    auto query = geometry_to_ogr(table.in_class_reference(shape));
    if (query)
        spec.spatial = std::make_shared<SpatialTest>(*query, relation, std::move(pattern));
    return spec;
}

}  // namespace gdb
