/*
 * Turns a query filter into a FilterSpec and tests the shapes of rows against it. The where clause
 * is read first, then the shape, relation and pattern if the filter is a spatial one; reading
 * stops at the first part that is absent, so a spec may hold a clause alone or nothing. Pattern
 * relations go to GEOS directly through a context kept per thread, and the others use OGR's own
 * tests.
 */
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/filter_spec.h"

#include <geos_c.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/where_clause.h"

namespace gdb {
namespace {

// A GEOS context for the relation tests of this thread.
class GeosContext {
public:
    GeosContext() : handle_(GEOS_init_r()) {}
    ~GeosContext() { GEOS_finish_r(handle_); }
    // One object owns the handle, so that it is finished once.
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;
    GEOSContextHandle_t get() const { return handle_; }

private:
    GEOSContextHandle_t handle_;
};

GEOSContextHandle_t geos_context()
{
    // Two threads must not use one GEOS context at a time. Each thread makes its own at its first
    // pattern test and keeps it until the thread ends, which spares a setup per row.
    thread_local GeosContext context;
    return context.get();
}

// Frees the geometry with the context that made it, on each way out of relate.
struct GeosGeometry {
    GEOSContextHandle_t context;
    GEOSGeometry* geometry;
    ~GeosGeometry()
    {
        if (geometry)
            GEOSGeom_destroy_r(context, geometry);
    }
};

// The query is the first operand, and swapping the two would transpose the matrix: "T*F**F***"
// holds when the query lies within the row. A shape that GEOS cannot take counts as no match.
bool relate(const OGRGeometry& query, const OGRGeometry& row, const std::string& pattern)
{
    GEOSContextHandle_t context = geos_context();
    GeosGeometry a{context, query.exportToGEOS(context)};
    GeosGeometry b{context, row.exportToGEOS(context)};
    if (!a.geometry || !b.geometry)
        return false;
    // GEOS answers 1 for a match, 0 for none and 2 for an error, so an error is no match either.
    return GEOSRelatePattern_r(context, a.geometry, b.geometry, pattern.c_str()) == 1;
}

}  // namespace

FilterSpec make_filter_spec(IQueryFilter* filter)
{
    FilterSpec spec;
    if (!filter)
        return spec;
    const std::wstring where = filter->WhereClause();
    // A clause of blanks alone counts as no clause, and skips the check.
    if (where.find_first_not_of(L" \t\r\n") != std::wstring::npos) {
        check_where_clause(where);
        spec.where = to_utf8(where);
    }
    // The assignment asks the filter for its spatial interface, and is null for a plain query
    // filter.
    ISpatialFilterPtr spatial = filter;
    if (!spatial)
        return spec;
    IGeometryPtr shape = spatial->Geometry();
    if (!shape)
        return spec;
    spec.shape = geometry_to_ogr(shape);
    // An empty shape converts to null, so it sets no spatial limit and its relation is not even
    // read.
    if (!spec.shape)
        return spec;
    spec.relation = spatial->SpatialRel();
    if (spec.relation == esriSpatialRelUndefined)
        spec.relation = esriSpatialRelIntersects;
    if (spec.relation == esriSpatialRelRelation) {
        spec.pattern = to_utf8(spatial->SpatialRelDescription());
        // "T*F**F***" passes; eight characters or a small t are refused here, before any row is
        // read.
        if (spec.pattern.size() != 9 || spec.pattern.find_first_not_of("TF*012") != std::string::npos)
            raise(E_INVALIDARG, L"Invalid spatial relation \"" + spatial->SpatialRelDescription() +
                                    L"\": nine characters of T, F, *, 0, 1 and 2 are expected.");
    }
    return spec;
}

bool passes_spatial(const FilterSpec& spec, const OGRGeometry* row_shape)
{
    if (!spec.shape)
        return true;
    // A row without a shape fails even a pattern that describes disjoint shapes.
    if (!row_shape || row_shape->IsEmpty())
        return false;
    // The filter's shape is the subject of each test: Within keeps the rows that contain it,
    // Contains the rows inside it.
    const OGRGeometry& query = *spec.shape;
    switch (spec.relation) {
    case esriSpatialRelEnvelopeIntersects:
    case esriSpatialRelIndexIntersects: {
        OGREnvelope a, b;
        query.getEnvelope(&a);
        row_shape->getEnvelope(&b);
        // Boxes that share just an edge or corner intersect too: 0 to 4 meets 4 to 6.
        return a.Intersects(b);
    }
    case esriSpatialRelTouches:
        return query.Touches(row_shape);
    case esriSpatialRelOverlaps:
        return query.Overlaps(row_shape);
    case esriSpatialRelCrosses:
        return query.Crosses(row_shape);
    case esriSpatialRelWithin:
        return query.Within(row_shape);
    case esriSpatialRelContains:
        return query.Contains(row_shape);
    case esriSpatialRelRelation:
        return relate(query, *row_shape, spec.pattern);
    default:
        return query.Intersects(row_shape);
    }
}

}  // namespace gdb
