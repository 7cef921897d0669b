/*
 * Keeps a rectangle as a set of bounds and implements its editing, projection, comparison and
 * conversion to GEOS. Emptiness is not a flag but a NaN in one of the four sides, so most
 * operations ask IsEmpty before they calculate. Changes to the sides made by the setters end in
 * modified(), and several go through PutCoords, which puts the sides in order.
 */
#include "platform/geometry/envelope.h"

#include <algorithm>
#include <cmath>

#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_seam.h"

using geometry::Bounds;
using geometry::Vertex;

// One NaN side is enough, so an envelope filled from empty by the single setters stays empty until
// all four sides are set. Z and M do not count.
bool Envelope::IsEmpty()
{
    return std::isnan(bounds_.xmin) || std::isnan(bounds_.ymin) || std::isnan(bounds_.xmax) || std::isnan(bounds_.ymax);
}

void Envelope::SetEmpty()
{
    // Relies on default Bounds having NaN sides, as IsEmpty tests for them.
    bounds_ = Bounds{};
    modified();
}

void Envelope::QueryEnvelope(IEnvelope* out)
{
    geometry::require(out, L"envelope");
    // The bounds are written straight into the target, so it has to be this Envelope class and not
    // just some IEnvelope.
    auto& target = geometry::implementation_as<Envelope>(out, L"envelope");
    target.copy_traits_from(*this);
    target.set_bounds(bounds_);
}

void Envelope::Project(ISpatialReference* reference)
{
    const auto transform = CoordinateTransform::create(SpatialReference(), reference);
    // Without a transform, or without coordinates to transform, the base class deals with the
    // reference and the bounds stay as they are.
    if (!transform || IsEmpty()) {
        GeometryBase::Project(reference);
        return;
    }
    // Starts from a copy because the transform writes only the four sides; Z and M carry over.
    Bounds projected = bounds_;
    transform->transform_bounds(bounds_.xmin, bounds_.ymin, bounds_.xmax, bounds_.ymax, &projected.xmin,
                                &projected.ymin, &projected.xmax, &projected.ymax);
    // With a half turn of 180, sides of 170 and -170 become -180 and 180. A half turn of 0 leaves
    // the result alone.
    if (const double half = half_turn_of(reference); projected.xmin > projected.xmax && half > 0.0) {
        // Across the 180th meridian PROJ puts the west side east of the east
        // side; one envelope of the map holds every longitude instead.
        projected.xmin = -half;
        projected.xmax = half;
    }
    bounds_ = projected;
    put_SpatialReference(reference);
    modified();
}

IClonePtr Envelope::Clone()
{
    return com::make<Envelope>(*this);
}

bool Envelope::IsEqual(IClone* other)
{
    auto* that = dynamic_cast<Envelope*>(other);
    if (!that)
        return false;
    if (that == this)
        return true;
    // NaN equals nothing under ==, so without the second test two empty envelopes would never be
    // equal.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const Bounds& a = bounds_;
    const Bounds& b = that->bounds_;
    return same_traits(*that) && same(a.xmin, b.xmin) && same(a.ymin, b.ymin) && same(a.xmax, b.xmax) &&
        same(a.ymax, b.ymax) && same(a.zmin, b.zmin) && same(a.zmax, b.zmax) && same(a.mmin, b.mmin) &&
        same(a.mmax, b.mmax);
}

void Envelope::put_XMin(double value)
{
    bounds_.xmin = value;
    modified();
}

void Envelope::put_YMin(double value)
{
    bounds_.ymin = value;
    modified();
}

void Envelope::put_XMax(double value)
{
    bounds_.xmax = value;
    modified();
}

void Envelope::put_YMax(double value)
{
    bounds_.ymax = value;
    modified();
}

void Envelope::put_ZMin(double value)
{
    bounds_.zmin = value;
}

void Envelope::put_ZMax(double value)
{
    bounds_.zmax = value;
}

void Envelope::put_MMin(double value)
{
    bounds_.mmin = value;
}

void Envelope::put_MMax(double value)
{
    bounds_.mmax = value;
}

double Envelope::Width()
{
    return IsEmpty() ? 0.0 : bounds_.xmax - bounds_.xmin;
}

// Resizes about the centre: sides 0 and 10 with a width of 4 become 3 and 7. An empty envelope has
// no centre and raises an error.
void Envelope::put_Width(double value)
{
    require_not_empty();
    const double centre = (bounds_.xmin + bounds_.xmax) / 2;
    bounds_.xmin = centre - value / 2;
    bounds_.xmax = centre + value / 2;
    modified();
}

double Envelope::Height()
{
    return IsEmpty() ? 0.0 : bounds_.ymax - bounds_.ymin;
}

void Envelope::put_Height(double value)
{
    require_not_empty();
    const double centre = (bounds_.ymin + bounds_.ymax) / 2;
    bounds_.ymin = centre - value / 2;
    bounds_.ymax = centre + value / 2;
    modified();
}

// Accepts opposite corners in either order and sorts them; Z and M stay untouched.
void Envelope::PutCoords(double xmin, double ymin, double xmax, double ymax)
{
    bounds_.xmin = std::min(xmin, xmax);
    bounds_.xmax = std::max(xmin, xmax);
    bounds_.ymin = std::min(ymin, ymax);
    bounds_.ymax = std::max(ymin, ymax);
    modified();
}

void Envelope::QueryCoords(double* xmin, double* ymin, double* xmax, double* ymax)
{
    geometry::require(xmin, L"xmin");
    geometry::require(ymin, L"ymin");
    geometry::require(xmax, L"xmax");
    geometry::require(ymax, L"ymax");
    *xmin = bounds_.xmin;
    *ymin = bounds_.ymin;
    *xmax = bounds_.xmax;
    *ymax = bounds_.ymax;
}

void Envelope::Expand(double dx, double dy, bool asRatio)
{
    if (IsEmpty())
        return;
    // For sides 0 and 10, a ratio of 2 gives -5 and 15, while a distance of 2 is added at each
    // side and gives -2 and 12.
    if (asRatio) {
        put_Width(Width() * dx);
        put_Height(Height() * dy);
        return;
    }
    PutCoords(bounds_.xmin - dx, bounds_.ymin - dy, bounds_.xmax + dx, bounds_.ymax + dy);
}

void Envelope::Union(IEnvelope* other)
{
    geometry::require(other, L"envelope");
    Bounds added;
    added.xmin = other->XMin();
    added.ymin = other->YMin();
    added.xmax = other->XMax();
    added.ymax = other->YMax();
    added.zmin = other->ZMin();
    added.zmax = other->ZMax();
    added.mmin = other->MMin();
    added.mmax = other->MMax();
    if (other->IsEmpty())
        return;
    // An empty envelope takes over the other's bounds whole, as its own NaN sides are no extent to
    // add to. An empty argument has already returned and changes nothing.
    if (IsEmpty()) {
        bounds_ = added;
    } else {
        bounds_.add(added);
    }
    modified();
}

void Envelope::CenterAt(IPoint* point)
{
    geometry::require(point, L"point");
    require_not_empty();
    if (point->IsEmpty())
        geometry::raise(E_INVALIDARG, L"An envelope cannot be centred at an empty point.");
    // The sizes are taken before PutCoords overwrites the sides they come from.
    const double half_width = Width() / 2, half_height = Height() / 2;
    const double x = point->X(), y = point->Y();
    PutCoords(x - half_width, y - half_height, x + half_width, y + half_height);
}

bool Envelope::Contains(IGeometry* other)
{
    return evaluate(other, Predicate::covers);
}

// Two opposite corners stand for the rectangle, and the callback may change them in place. They
// are a local copy, valid only during the visit, and are read back afterwards.
void Envelope::visit_vertices(const std::function<void(std::span<Vertex>)>& visit)
{
    if (IsEmpty())
        return;
    Vertex corners[2];
    corners[0] = {bounds_.xmin, bounds_.ymin, bounds_.zmin, bounds_.mmin};
    corners[1] = {bounds_.xmax, bounds_.ymax, bounds_.zmax, bounds_.mmax};
    visit(corners);
    // A change can swap the corners, so the sides are sorted again: x values 0 and 4 mirrored to 0
    // and -4 give xmin -4 and xmax 0.
    bounds_.xmin = std::min(corners[0].x, corners[1].x);
    bounds_.xmax = std::max(corners[0].x, corners[1].x);
    bounds_.ymin = std::min(corners[0].y, corners[1].y);
    bounds_.ymax = std::max(corners[0].y, corners[1].y);
    bounds_.zmin = corners[0].z;
    bounds_.zmax = corners[1].z;
}

void Envelope::set_bounds(const Bounds& bounds)
{
    bounds_ = bounds;
    modified();
}

geometry::GeosGeometryPtr Envelope::make_geos()
{
    const GEOSContextHandle_t context = geometry::geos_context();
    // NaN sides cannot form a rectangle, so an empty envelope becomes an empty polygon.
    if (IsEmpty())
        return geometry::checked(GEOSGeom_createEmptyPolygon_r(context), "Envelope");
    return geometry::checked(
        GEOSGeom_createRectangle_r(context, bounds_.xmin, bounds_.ymin, bounds_.xmax, bounds_.ymax), "Envelope");
}

void Envelope::require_not_empty()
{
    if (IsEmpty())
        geometry::raise(E_FAIL, L"The envelope is empty.");
}
