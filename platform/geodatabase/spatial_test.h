#pragma once
// The exact test of a spatial filter: how a row's shape relates to the
// query shape, with the query prepared once for all rows. The query is the
// first operand: "Within" passes rows that the query lies within, and a
// DE-9IM pattern reads query-to-row.
#include <string>

#include <ogr_core.h>

#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/geos_handle.h"

class OGRGeometry;

namespace gdb {

class SpatialTest {
public:
    // relation esriSpatialRelRelation takes a checked nine-character pattern.
    SpatialTest(const OGRGeometry& query, esriSpatialRelEnum relation, std::string pattern);
    SpatialTest(const SpatialTest&) = delete;
    SpatialTest& operator=(const SpatialTest&) = delete;

    // False for a null or empty row shape.
    bool passes(const OGRGeometry* row_shape) const;
    // True when every passing row meets the query (so that the layer's own
    // spatial filter, an exact intersection test, may narrow the rows first).
    bool needs_intersection() const { return needs_intersection_; }
    // True when every passing row's envelope meets the query's (so that an
    // index of boxes may narrow the rows first).
    bool needs_envelope_overlap() const { return needs_envelope_overlap_; }
    const OGREnvelope& envelope() const { return envelope_; }

private:
    bool passes_exactly(const OGRGeometry& row_shape) const;

    esriSpatialRelEnum relation_;
    std::string pattern_;
    OGREnvelope envelope_;
    bool needs_intersection_ = true;
    bool needs_envelope_overlap_ = true;
    geometry::GeosGeometryPtr query_;
    geometry::GeosPreparedPtr prepared_;
};

}  // namespace gdb
