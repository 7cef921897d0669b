#pragma once
// What every concrete geometry shares: spatial reference, Z and M awareness,
// envelope, projection, snapping, and its GEOS form kept for reuse.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>

#include "platform/geometry/bounds.h"
#include "platform/geometry/geos_handle.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/imaware.h"
#include "platform/geometry/izaware.h"
#include "platform/geometry/vertex.h"

class CoordinateTransform;

namespace geometry {

class PartGeometryBase;
class PolycurveBase;

class GeometryBase : public virtual IGeometry, public virtual IClone, public virtual IZAware, public virtual IMAware {
public:
    ISpatialReferencePtr SpatialReference() override;
    void put_SpatialReference(ISpatialReference* reference) override;
    IEnvelopePtr Envelope() override;
    void QueryEnvelope(IEnvelope* out) override;
    void Project(ISpatialReference* reference) override;
    void SnapToSpatialReference() override;

    bool ZAware() override { return z_aware_; }
    void put_ZAware(bool aware) override;
    bool ZSimple() override;
    bool MAware() override { return m_aware_; }
    void put_MAware(bool aware) override;

    // Project with a transformation the caller set up from this geometry's
    // reference to `reference`: per-row callers make it once, not per shape.
    void project_with(const CoordinateTransform& transform, ISpatialReference* reference);

    virtual Bounds bounds() = 0;
    // Calls `visit` with each run of stored vertices (a path, a ring, the
    // points of a multipoint, the point itself).
    virtual void visit_vertices(const std::function<void(std::span<Vertex>)>& visit) = 0;
    // Turns curved segments into straight runs; nothing for most geometries.
    virtual void straighten() {}
    virtual bool has_curves() { return false; }
    // Grows with every change of this geometry and of its parts.
    virtual std::uint64_t version() { return version_; }

    // The GEOS form of this geometry, built when first asked and kept until
    // the geometry changes. The prepared form is built on the second
    // predicate asked of one version, so one-off tests do not pay for it.
    const GEOSGeom_t* geos();
    const GEOSPrepGeom_t* prepared_geos();
    // Whether the kept GEOS form matches the current coordinates.
    bool has_current_geos() { return geos_ && geos_version_ == version(); }
    // The location of a point; null for every other geometry. Tests of a
    // point against a prepared geometry go by it, without keeping a GEOS
    // form in the point.
    virtual const Vertex* point_vertex() { return nullptr; }
    // Downcasts for the hot paths: dynamic_cast through the virtual bases
    // costs far more than a virtual call.
    virtual PolycurveBase* as_polycurve() noexcept { return nullptr; }
    virtual PartGeometryBase* as_part() noexcept { return nullptr; }

    // Records a change made from outside (a vertex enumerator writing Z).
    void touch() { modified(); }

    // Spatial reference and awareness from another geometry.
    void copy_traits_from(GeometryBase& other);
    bool same_traits(GeometryBase& other);

protected:
    GeometryBase();
    GeometryBase(const GeometryBase& other);
    GeometryBase& operator=(const GeometryBase& other);
    ~GeometryBase() override;

    // A new GEOS geometry for the current coordinates.
    virtual GeosGeometryPtr make_geos() = 0;
    // To call after every change of the coordinates or parts.
    void modified() { ++version_; }

    // Fills missing Z values along each vertex run; runs without any Z keep
    // none. For the IZ interface of the geometries that offer it.
    void calculate_non_simple_zs();
    void set_constant_z(double z);

private:
    GeometryBase* implementation() noexcept override { return this; }

    ISpatialReferencePtr reference_;
    bool z_aware_ = false;
    bool m_aware_ = false;
    std::uint64_t version_ = 1;
    // The GEOS form and the version it was made of.
    GeosGeometryPtr geos_;
    GeosPreparedPtr prepared_;
    std::uint64_t geos_version_ = 0;
    int predicate_calls_ = 0;
};

[[noreturn]] void raise_wrong_class(const wchar_t* argument);
// E_POINTER for a null geometry, E_INVALIDARG for one of another library.
[[noreturn]] void raise_not_ours(IGeometry* geometry, const wchar_t* argument);

// Our implementation behind an interface pointer; raises E_INVALIDARG for a
// geometry of another implementation and E_POINTER for null.
// Null for null and for a geometry of another implementation.
inline GeometryBase* implementation_if_ours(IGeometry* geometry) noexcept
{
    return geometry ? geometry->implementation() : nullptr;
}

inline GeometryBase& implementation_of(IGeometry* geometry, const wchar_t* argument)
{
    if (geometry)
        if (GeometryBase* implementation = geometry->implementation())
            return *implementation;
    raise_not_ours(geometry, argument);
}
GeometryBase& implementation_of(IUnknown* geometry, const wchar_t* argument);

// Our implementation of class T behind an interface pointer; E_INVALIDARG
// for a geometry of another class.
template <class T>
T* downcast(GeometryBase& implementation)
{
    if constexpr (std::is_same_v<T, PolycurveBase>)
        return implementation.as_polycurve();
    else if constexpr (std::is_same_v<T, PartGeometryBase>)
        return implementation.as_part();
    else
        return dynamic_cast<T*>(&implementation);
}

template <class T>
T& implementation_as(IUnknown* geometry, const wchar_t* argument)
{
    auto* object = downcast<T>(implementation_of(geometry, argument));
    if (!object)
        raise_wrong_class(argument);
    return *object;
}

template <class T>
T& implementation_as(IGeometry* geometry, const wchar_t* argument)
{
    auto* object = downcast<T>(implementation_of(geometry, argument));
    if (!object)
        raise_wrong_class(argument);
    return *object;
}

}  // namespace geometry
