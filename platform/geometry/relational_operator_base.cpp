/*
 * Answers spatial predicates between this geometry and another through GEOS. The named predicates
 * are thin wrappers that pass an enumerator to evaluate, which uses the prepared form of this
 * geometry when there is one and the plain form otherwise. Relate goes its own way, with a checked
 * pattern on the plain forms. GEOS return codes pass through checked_predicate together with the
 * name of the operation.
 */
#include "platform/geometry/relational_operator_base.h"

#include <optional>
#include <string>

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_context.h"

namespace geometry {

namespace {

// One character for each cell of the three by three intersection matrix. Lower-case t and f pass
// here because Relate raises them before GEOS sees the pattern.
bool valid_pattern(const std::wstring& relation)
{
    if (relation.size() != 9)
        return false;
    for (wchar_t c : relation)
        if (std::wstring(L"TF*012tf").find(c) == std::wstring::npos)
            return false;
    return true;
}

// A point made for one test and freed after it.
class ScratchPoint {
public:
    ScratchPoint(GEOSContextHandle_t context, const Vertex& v)
        : context_(context), point_(GEOSGeom_createPointFromXY_r(context, v.x, v.y))
    {
        // Raising here skips the destructor, which is harmless because there is no point to free.
        if (!point_)
            raise_geos_failure("Point");
    }
    ~ScratchPoint() { GEOSGeom_destroy_r(context_, point_); }
    // A copy would hold the same GEOS point and destroy it a second time.
    ScratchPoint(const ScratchPoint&) = delete;
    ScratchPoint& operator=(const ScratchPoint&) = delete;

    const GEOSGeometry* get() const { return point_; }

private:
    GEOSContextHandle_t context_;
    GEOSGeometry* point_;
};

}  // namespace

// This geometry is always the first operand, which matters for the predicates with a direction:
// contains asks whether this one holds the other, within the reverse.
bool RelationalOperatorBase::evaluate(IGeometry* other, Predicate predicate)
{
    GeometryBase& that = implementation_of(other, L"other geometry");
    const GEOSContextHandle_t context = geos_context();
    // Equality has no prepared test to call, so it goes straight to the plain forms.
    if (predicate != Predicate::equals) {
        if (const GEOSPreparedGeometry* prepared = prepared_geos()) {
            // A point moved from test to test would need a new GEOS form each
            // time: it goes by its coordinates, and keeps none (predicates
            // are planar, so Z plays no part).
            std::optional<ScratchPoint> scratch;
            const Vertex* point = that.point_vertex();
            // An empty point, or one whose GEOS form is already current, goes through geos() like
            // other shapes. The scratch point is declared outside this test because it must live
            // until the predicate has returned.
            if (point && !point->is_empty() && !that.has_current_geos())
                scratch.emplace(context, *point);
            const GEOSGeometry* b = scratch ? scratch->get() : that.geos();
            switch (predicate) {
            case Predicate::contains:
                return checked_predicate(GEOSPreparedContains_r(context, prepared, b), "Contains");
            case Predicate::covers: return checked_predicate(GEOSPreparedCovers_r(context, prepared, b), "Covers");
            case Predicate::crosses: return checked_predicate(GEOSPreparedCrosses_r(context, prepared, b), "Crosses");
            case Predicate::disjoint:
                return checked_predicate(GEOSPreparedDisjoint_r(context, prepared, b), "Disjoint");
            case Predicate::overlaps:
                return checked_predicate(GEOSPreparedOverlaps_r(context, prepared, b), "Overlaps");
            case Predicate::touches: return checked_predicate(GEOSPreparedTouches_r(context, prepared, b), "Touches");
            case Predicate::within: return checked_predicate(GEOSPreparedWithin_r(context, prepared, b), "Within");
            // Kept so that the switch names every enumerator; the outer test has already sent
            // equality past it.
            case Predicate::equals: break;
            }
        }
    }
    const GEOSGeometry* a = geos();
    const GEOSGeometry* b = that.geos();
    switch (predicate) {
    case Predicate::contains: return checked_predicate(GEOSContains_r(context, a, b), "Contains");
    case Predicate::covers: return checked_predicate(GEOSCovers_r(context, a, b), "Covers");
    case Predicate::crosses: return checked_predicate(GEOSCrosses_r(context, a, b), "Crosses");
    case Predicate::disjoint: return checked_predicate(GEOSDisjoint_r(context, a, b), "Disjoint");
    case Predicate::equals:
        // Two empty geometries count as equal here whatever their types. Comparing with 1 keeps
        // the GEOS error code 2 from being read as empty.
        if (GEOSisEmpty_r(context, a) == 1 && GEOSisEmpty_r(context, b) == 1)
            return true;
        return checked_predicate(GEOSEquals_r(context, a, b), "Equals");
    case Predicate::overlaps: return checked_predicate(GEOSOverlaps_r(context, a, b), "Overlaps");
    case Predicate::touches: return checked_predicate(GEOSTouches_r(context, a, b), "Touches");
    case Predicate::within: return checked_predicate(GEOSWithin_r(context, a, b), "Within");
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return false;
}

bool RelationalOperatorBase::Contains(IGeometry* other)
{
    return evaluate(other, Predicate::contains);
}

bool RelationalOperatorBase::Crosses(IGeometry* other)
{
    return evaluate(other, Predicate::crosses);
}

bool RelationalOperatorBase::Disjoint(IGeometry* other)
{
    return evaluate(other, Predicate::disjoint);
}

bool RelationalOperatorBase::Equals(IGeometry* other)
{
    return evaluate(other, Predicate::equals);
}

bool RelationalOperatorBase::Overlaps(IGeometry* other)
{
    return evaluate(other, Predicate::overlaps);
}

bool RelationalOperatorBase::Touches(IGeometry* other)
{
    return evaluate(other, Predicate::touches);
}

bool RelationalOperatorBase::Within(IGeometry* other)
{
    return evaluate(other, Predicate::within);
}

bool RelationalOperatorBase::Relate(IGeometry* other, const std::wstring& relation)
{
    GeometryBase& that = implementation_of(other, L"other geometry");
    // Checked before the conversion below, which relies on it: all accepted characters are ASCII,
    // so narrowing them to char loses nothing.
    if (!valid_pattern(relation))
        raise(E_INVALIDARG,
              L"The relation \"" + relation + L"\" is not a pattern of nine characters from T, F, *, 0, 1 and 2.");
    std::string pattern;
    // For example, t*f**f*** becomes T*F**F***; digits and stars pass unchanged.
    for (wchar_t c : relation)
        pattern.push_back(c == L't' ? 'T' : c == L'f' ? 'F' : static_cast<char>(c));
    // The pattern's rows stand for the interior, boundary and exterior of this geometry, its
    // columns for those of the other, so swapping the operands would change the question.
    return checked_predicate(GEOSRelatePattern_r(geos_context(), geos(), that.geos(), pattern.c_str()), "Relate");
}

}  // namespace geometry
