#pragma once
// The base interface of every geometry.
#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"

namespace geometry {
class GeometryBase;
GeometryBase& implementation_of(IGeometry* geometry, const wchar_t* argument);
GeometryBase* implementation_if_ours(IGeometry* geometry) noexcept;
}  // namespace geometry

class IGeometry : public virtual IUnknown {
public:
    virtual esriGeometryType GeometryType() = 0;
    virtual esriGeometryDimension Dimension() = 0;
    // An empty point is distinct from (0, 0).
    virtual bool IsEmpty() = 0;
    virtual void SetEmpty() = 0;
    // A new envelope around the geometry (empty for an empty geometry).
    virtual IEnvelopePtr Envelope() = 0;
    virtual void QueryEnvelope(IEnvelope* out) = 0;

    virtual ISpatialReferencePtr SpatialReference() = 0;
    // Assigns the reference without changing any coordinate.
    virtual void put_SpatialReference(ISpatialReference* reference) = 0;
    // Changes the coordinates of this geometry in place into `reference`; a
    // no-op when either side is missing or unknown. Curved segments become
    // straight runs when the coordinates really change.
    virtual void Project(ISpatialReference* reference) = 0;
    // Rounds the coordinates to the XY resolution of the spatial reference.
    virtual void SnapToSpatialReference() = 0;

private:
    // This library's own object behind the interface, reached without a
    // cross-cast (those are slow in deep interface hierarchies).
    friend geometry::GeometryBase& geometry::implementation_of(IGeometry*, const wchar_t*);
    friend geometry::GeometryBase* geometry::implementation_if_ours(IGeometry*) noexcept;
    virtual geometry::GeometryBase* implementation() noexcept { return nullptr; }
};
