/*
 * Decides row by row whether a shape stands in the asked relation to one query shape. The
 * constructor does the work that depends on the query alone: its envelope, the two flags on how
 * rows may be narrowed, and the GEOS copy with its prepared form. The public test then settles
 * what it can from envelopes and leaves the rest to GEOS.
 */
#include "platform/geodatabase/spatial_test.h"

#include <ogr_geometry.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geometry/geos_context.h"

namespace gdb {
namespace {

// A pattern that asks for some meeting of interiors or boundaries passes
// only rows that intersect the query.
bool pattern_needs_intersection(const std::string& pattern)
{
    // These cells pair the query's interior and boundary with the row's. T or a digit there
    // demands a shared point: T******** gives true, while FF*FF****, the pattern of disjoint
    // shapes, gives false.
    for (std::size_t cell : {0, 1, 3, 4})
        if (pattern[cell] != 'F' && pattern[cell] != '*')
            return true;
    return false;
}

bool predicate(char result)
{
    // GEOS predicates return 2 for an exception, so raising keeps a failed test from counting as a
    // plain no.
    if (result == 2)
        raise(E_FAIL, L"The spatial relation of a row could not be computed.");
    return result == 1;
}

}  // namespace

SpatialTest::SpatialTest(const OGRGeometry& query, esriSpatialRelEnum relation, std::string pattern)
    : relation_(relation), pattern_(std::move(pattern))
{
    query.getEnvelope(&envelope_);
    if (relation_ == esriSpatialRelRelation)
        needs_intersection_ = pattern_needs_intersection(pattern_);
    else if (relation_ == esriSpatialRelEnvelopeIntersects || relation_ == esriSpatialRelIndexIntersects)
        needs_intersection_ = false;
    needs_envelope_overlap_ = needs_intersection_ || relation_ == esriSpatialRelEnvelopeIntersects ||
        relation_ == esriSpatialRelIndexIntersects;
    GEOSContextHandle_t context = geometry::geos_context();
    query_.reset(query.exportToGEOS(context));
    if (!query_)
        raise(E_INVALIDARG, L"The geometry of the spatial filter cannot be used for a search.");
    // The prepared geometry refers to query_ without copying it, so query_ has to outlive it.
    prepared_.reset(GEOSPrepare_r(context, query_.get()));
    if (!prepared_)
        raise(E_FAIL, L"The geometry of the spatial filter cannot be prepared for a search.");
}

bool SpatialTest::passes(const OGRGeometry* row_shape) const
{
    if (!row_shape || row_shape->IsEmpty())
        return false;
    OGREnvelope row_envelope;
    row_shape->getEnvelope(&row_envelope);
    const bool overlap = envelope_.Intersects(row_envelope);
    if (relation_ == esriSpatialRelEnvelopeIntersects || relation_ == esriSpatialRelIndexIntersects)
        return overlap;
    // Disjoint envelopes prove disjoint shapes, which spares the conversion to GEOS; a pattern
    // that disjoint shapes can match still goes to the exact test.
    if (needs_intersection_ && !overlap)
        return false;
    return passes_exactly(*row_shape);
}

bool SpatialTest::passes_exactly(const OGRGeometry& row_shape) const
{
    GEOSContextHandle_t context = geometry::geos_context();
    geometry::GeosGeometryPtr row(row_shape.exportToGEOS(context));
    if (!row)
        return false;
    const GEOSPreparedGeometry* query = prepared_.get();
    switch (relation_) {
    case esriSpatialRelTouches: return predicate(GEOSPreparedTouches_r(context, query, row.get()));
    case esriSpatialRelOverlaps: return predicate(GEOSPreparedOverlaps_r(context, query, row.get()));
    case esriSpatialRelCrosses: return predicate(GEOSPreparedCrosses_r(context, query, row.get()));
    case esriSpatialRelWithin: return predicate(GEOSPreparedWithin_r(context, query, row.get()));
    case esriSpatialRelContains: return predicate(GEOSPreparedContains_r(context, query, row.get()));
    case esriSpatialRelRelation:
        return predicate(GEOSRelatePattern_r(context, query_.get(), row.get(), pattern_.c_str()));
    default: return predicate(GEOSPreparedIntersects_r(context, query, row.get()));
    }
}

}  // namespace gdb
