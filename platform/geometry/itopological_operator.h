#pragma once
// Overlay and construction operations, computed by GEOS.
#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"

class ITopologicalOperator;
VK_SMARTPTR(ITopologicalOperator);

class ITopologicalOperator : public virtual IUnknown {
public:
    virtual bool IsKnownSimple() = 0;
    // In place, unless the geometry is known to be simple: drops repeated
    // vertices, splits polylines where they cross themselves, makes polygons
    // valid with clockwise exterior and counter-clockwise interior rings.
    virtual void Simplify() = 0;

    // Polygon: its rings as one path each; polyline: its end points.
    virtual IGeometryPtr Boundary() = 0;
    virtual IGeometryPtr Buffer(double distance) = 0;
    virtual IGeometryPtr ConvexHull() = 0;
    // In place, keeping the geometry type.
    virtual void Clip(IEnvelope* clipper) = 0;
    // The part inside the envelope, put into `result` (a geometry of this
    // type). Fails with the clip pass-through code when this one is empty.
    virtual void QueryClipped(IEnvelope* clipper, IGeometry* result) = 0;
    // Splits a polyline or polygon by a polyline into the parts left and right
    // of it; both stay empty when the cutter does not split the geometry.
    virtual void Cut(IPolyline* cutter, IGeometryPtr& left, IGeometryPtr& right) = 0;

    virtual IGeometryPtr Difference(IGeometry* other) = 0;
    // resultDimension picks points (esriGeometry0Dimension), lines (1) or
    // areas (2) of the intersection.
    virtual IGeometryPtr Intersect(IGeometry* other, esriGeometryDimension resultDimension) = 0;
    virtual IGeometryPtr SymmetricDifference(IGeometry* other) = 0;
    virtual IGeometryPtr Union(IGeometry* other) = 0;
};
