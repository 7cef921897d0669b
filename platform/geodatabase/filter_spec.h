#pragma once
// What a query or spatial filter asks of a layer, in OGR's terms.
#include <memory>
#include <string>

#include <ogr_geometry.h>

#include "platform/geodatabase/query_filter.h"

namespace gdb {

struct FilterSpec {
    std::string where;  // checked OGR SQL, or empty
    std::unique_ptr<OGRGeometry> shape;
    esriSpatialRelEnum relation = esriSpatialRelUndefined;
    std::string pattern;  // DE-9IM, with esriSpatialRelRelation

    bool has_spatial() const { return shape != nullptr; }
    // True when OGR's own spatial filter gives exactly the wanted rows.
    bool ogr_filters_exactly() const { return !shape || relation == esriSpatialRelIntersects; }
};

// Reads a filter (null gives an empty spec). The where clause is checked
// on its own (see where_clause.h).
FilterSpec make_filter_spec(IQueryFilter* filter);

// True when the row's shape relates to the filter's as asked; true when
// the spec has no shape.
bool passes_spatial(const FilterSpec& spec, const OGRGeometry* row_shape);

}  // namespace gdb
