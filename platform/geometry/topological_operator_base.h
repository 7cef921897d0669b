#pragma once
// The overlay and construction operations of points, multipoints, polylines
// and polygons, computed by GEOS on the cached GEOS forms.
#include <cstdint>

#include "platform/geometry/geometry_base.h"
#include "platform/geometry/itopological_operator2.h"

namespace geometry {

class TopologicalOperatorBase : public virtual GeometryBase, public virtual ITopologicalOperator2 {
public:
    bool IsKnownSimple() override;
    void put_IsKnownSimple_2(bool knownSimple) override;
    void Simplify() override;

    IGeometryPtr Boundary() override;
    IGeometryPtr Buffer(double distance) override;
    IGeometryPtr ConvexHull() override;
    void Clip(IEnvelope* clipper) override;
    void QueryClipped(IEnvelope* clipper, IGeometry* result) override;
    void Cut(IPolyline* cutter, IGeometryPtr& left, IGeometryPtr& right) override;
    IGeometryPtr Difference(IGeometry* other) override;
    IGeometryPtr Intersect(IGeometry* other, esriGeometryDimension resultDimension) override;
    IGeometryPtr SymmetricDifference(IGeometry* other) override;
    IGeometryPtr Union(IGeometry* other) override;

    // Difference and Intersect with the GEOS form of a geometry of
    // `other_type` held elsewhere (an index's), not as our geometry.
    IGeometryPtr difference_with(const GEOSGeom_t* other);
    IGeometryPtr intersect_with(const GEOSGeom_t* other, esriGeometryType other_type,
                                esriGeometryDimension resultDimension);

    void set_known_simple();
    // Takes over the coordinates of a geometry of the same class.
    virtual void assign_contents(GeometryBase& source) = 0;

protected:
    // Makes the geometry simple in place (see ITopologicalOperator::Simplify).
    virtual void simplify_in_place() = 0;
    // The type of the results of unions and symmetric differences.
    virtual esriGeometryType combined_type() { return GeometryType(); }

private:
    IGeometryPtr overlay(IGeometry* other, int operation);

    std::uint64_t known_simple_version_ = 0;
};

}  // namespace geometry
