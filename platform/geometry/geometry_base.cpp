/*
 * Carries out what geometries of every kind have in common, reaching coordinates only through the
 * virtual visit_vertices and bounds. Changes to coordinates end with modified(), which raises the
 * version; geos() and prepared_geos() compare that version with the one their kept forms were made
 * of and rebuild when it differs. Code that writes coordinates without raising the version would
 * therefore leave predicates working on the old shape.
 */
#include "platform/geometry/geometry_base.h"

#include <cmath>
#include <vector>

#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/envelope.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/spatial_reference.h"

namespace geometry {

GeometryBase::GeometryBase() = default;

// The version and the kept GEOS forms are left at their defaults, so a copy builds its own forms
// when first asked.
GeometryBase::GeometryBase(const GeometryBase& other)
    : IUnknown(), IGeometry(), IClone(), IZAware(), IMAware(), reference_(other.reference_), z_aware_(other.z_aware_),
      m_aware_(other.m_aware_)
{
}

GeometryBase& GeometryBase::operator=(const GeometryBase& other)
{
    reference_ = other.reference_;
    z_aware_ = other.z_aware_;
    m_aware_ = other.m_aware_;
    // The kept GEOS form belongs to the coordinates held before the assignment, so it must stop
    // matching.
    modified();
    return *this;
}

GeometryBase::~GeometryBase() = default;

ISpatialReferencePtr GeometryBase::SpatialReference()
{
    return reference_;
}

void GeometryBase::put_SpatialReference(ISpatialReference* reference)
{
    reference_ = reference;
}

IEnvelopePtr GeometryBase::Envelope()
{
    IEnvelopePtr envelope = com::make<::Envelope>();
    QueryEnvelope(envelope);
    return envelope;
}

void GeometryBase::QueryEnvelope(IEnvelope* out)
{
    require(out, L"envelope");
    auto& envelope = implementation_as<::Envelope>(out, L"envelope");
    // The caller's envelope loses its own reference and awareness along with its old bounds.
    envelope.put_SpatialReference(reference_);
    envelope.put_ZAware(z_aware_);
    envelope.put_MAware(m_aware_);
    envelope.set_bounds(bounds());
}

void GeometryBase::Project(ISpatialReference* reference)
{
    // Into its own reference object: nothing moves, and per-row callers skip
    // comparing two definitions.
    if (reference == reference_.get())
        return;
    const auto transform = CoordinateTransform::create(reference_, reference);
    if (!transform) {
        // Between a known system and itself the reference is taken over; to
        // or from an unknown or missing one nothing changes.
        const bool unknown = !reference_ || !reference || IUnknownCoordinateSystemPtr(reference_) ||
            IUnknownCoordinateSystemPtr(reference);
        if (!unknown)
            reference_ = reference;
        return;
    }
    project_with(*transform, reference);
}

// Works in two passes: collect copies the coordinates out, and after the transformation a second
// visit writes them back. Both passes must meet the same vertices in the same order, since only
// the position links a result to its vertex.
void GeometryBase::project_with(const CoordinateTransform& transform, ISpatialReference* reference)
{
    std::vector<double> x, y, z;
    auto collect = [&] {
        x.clear();
        y.clear();
        z.clear();
        visit_vertices([&](std::span<Vertex> run) {
            for (const Vertex& v : run) {
                if (v.is_empty())
                    continue;
                x.push_back(v.x);
                y.push_back(v.y);
                // A missing Z goes in as 0 so that no NaN reaches the transformation; the vertex
                // itself keeps its NaN when the results are written back.
                z.push_back(std::isnan(v.z) ? 0.0 : v.z);
            }
        });
    };
    if (has_curves()) {
        // Curves are not curves of the same kind in another system, so they
        // become straight runs; but only once the vertices are known to
        // transform, so a failure leaves the geometry as it was.
        collect();
        // A trial run whose results are thrown away: the next collect() clears the arrays.
        transform.transform(x.data(), y.data(), nullptr, x.size());
        straighten();
    }
    // Gathered afresh, since straightening may have changed the number of vertices.
    collect();
    transform.transform(x.data(), y.data(), z_aware_ ? z.data() : nullptr, x.size());
    // Counts across all runs and skips empty vertices just as collect does; otherwise later
    // vertices would receive the coordinates of others.
    std::size_t i = 0;
    visit_vertices([&](std::span<Vertex> run) {
        for (Vertex& v : run) {
            if (v.is_empty())
                continue;
            v.x = x[i];
            v.y = y[i];
            if (z_aware_ && !std::isnan(v.z))
                v.z = z[i];
            ++i;
        }
    });
    reference_ = reference;
    modified();
}

void GeometryBase::SnapToSpatialReference()
{
    if (!reference_ || !reference_->HasXYPrecision())
        return;
    double false_x = 0.0, false_y = 0.0, units = 0.0;
    reference_->GetFalseOriginAndUnits(&false_x, &false_y, &units);
    // The grid step is 1 / units, so zero, negative and NaN units leave the geometry unchanged.
    if (!(units > 0.0))
        return;
    // With origin -400 and 1000 units, 12.34567 lies 412345.67 steps from the origin, is rounded
    // to 412346 and comes back as 12.346.
    auto snap = [units](double value, double origin) { return origin + std::round((value - origin) * units) / units; };
    visit_vertices([&](std::span<Vertex> run) {
        for (Vertex& v : run) {
            if (v.is_empty())
                continue;
            v.x = snap(v.x, false_x);
            v.y = snap(v.y, false_y);
        }
    });
    modified();
}

void GeometryBase::put_ZAware(bool aware)
{
    // Setting the value it already has keeps the GEOS form in use.
    if (z_aware_ != aware)
        modified();
    z_aware_ = aware;
}

bool GeometryBase::ZSimple()
{
    if (!z_aware_)
        return false;
    // Stays true when there is no vertex to visit; a single NaN makes it false.
    bool simple = true;
    visit_vertices([&](std::span<Vertex> run) {
        for (const Vertex& v : run)
            if (std::isnan(v.z))
                simple = false;
    });
    return simple;
}

void GeometryBase::put_MAware(bool aware)
{
    m_aware_ = aware;
}

const GEOSGeom_t* GeometryBase::geos()
{
    const std::uint64_t current = version();
    if (geos_version_ != current || !geos_) {
        // Dropped before the plain form is replaced, because a prepared geometry refers to the one
        // it was made from.
        prepared_.reset();
        geos_ = make_geos();
        geos_version_ = current;
        predicate_calls_ = 0;
    }
    return geos_.get();
}

const GEOSPrepGeom_t* GeometryBase::prepared_geos()
{
    // The common case first: one check of the version, not two.
    if (prepared_ && geos_version_ == version())
        return prepared_.get();
    const GEOSGeometry* plain = geos();
    if (prepared_)
        return prepared_.get();
    // The first call for a version counts 1 and returns null, so the caller must then test with
    // the plain form; the second counts 2 and prepares. A rebuild in geos() starts the count
    // again.
    if (++predicate_calls_ < 2)
        return nullptr;
    prepared_.reset(GEOSPrepare_r(geos_context(), plain));
    if (!prepared_)
        raise_geos_failure("Prepare");
    return prepared_.get();
}

void GeometryBase::copy_traits_from(GeometryBase& other)
{
    reference_ = other.reference_;
    z_aware_ = other.z_aware_;
    m_aware_ = other.m_aware_;
}

bool GeometryBase::same_traits(GeometryBase& other)
{
    // Comparing the pointers first settles shared references, and two missing ones, without
    // comparing definitions. One missing reference against a present one is a difference.
    const bool same_reference =
        reference_ == other.reference_ || (reference_ && other.reference_ && reference_->IsEqual(other.reference_));
    return same_reference && z_aware_ == other.z_aware_ && m_aware_ == other.m_aware_;
}

void GeometryBase::calculate_non_simple_zs()
{
    visit_vertices([](std::span<Vertex> run) {
        // Distance in the XY plane from the start of the run to each vertex, the measure by which
        // Z is interpolated.
        std::vector<double> along(run.size(), 0.0);
        for (std::size_t i = 1; i < run.size(); ++i)
            along[i] = along[i - 1] + std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
        std::size_t previous = run.size();  // the last vertex with a Z
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (std::isnan(run[i].z))
                continue;
            if (previous == run.size()) {
                // Vertices before the first known Z take that Z.
                for (std::size_t k = 0; k < i; ++k)
                    run[k].z = run[i].z;
            } else {
                const double span = along[i] - along[previous];
                for (std::size_t k = previous + 1; k < i; ++k) {
                    // Vertices at distances 0, 4 and 10 with Z 5, none and 15 give t = 0.4 and a Z
                    // of 9. When the known vertices have no distance between them, t is 0 and the
                    // earlier Z is repeated.
                    const double t = span > 0.0 ? (along[k] - along[previous]) / span : 0.0;
                    run[k].z = run[previous].z + (run[i].z - run[previous].z) * t;
                }
            }
            previous = i;
        }
        // Vertices after the last known Z repeat it. If previous never moved, the run has no Z and
        // is left alone.
        if (previous != run.size())
            for (std::size_t k = previous + 1; k < run.size(); ++k)
                run[k].z = run[previous].z;
    });
    modified();
}

void GeometryBase::set_constant_z(double z)
{
    visit_vertices([z](std::span<Vertex> run) {
        for (Vertex& v : run)
            v.z = z;
    });
    modified();
}

void raise_wrong_class(const wchar_t* argument)
{
    raise(E_INVALIDARG, std::wstring(L"The ") + argument + L" is not of the geometry type this call needs.");
}

void raise_not_ours(IGeometry* geometry, const wchar_t* argument)
{
    require(geometry, argument);
    raise(E_INVALIDARG, std::wstring(L"The ") + argument + L" is not a geometry of this library.");
}

GeometryBase& implementation_of(IUnknown* geometry, const wchar_t* argument)
{
    require(geometry, argument);
    // An IUnknown has no implementation() to ask, so this overload needs the dynamic_cast that the
    // IGeometry one avoids.
    auto* implementation = dynamic_cast<GeometryBase*>(geometry);
    if (!implementation)
        raise(E_INVALIDARG, std::wstring(L"The ") + argument + L" is not a geometry of this library.");
    return *implementation;
}

}  // namespace geometry
