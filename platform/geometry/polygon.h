/*
 * Declares a polygon that is both a COM object with shape and area interfaces and a curve built on
 * the shared part list. The private overrides supply what differs from other curves: the kind of
 * part, the GEOS shape and the rules of simplification. The ring queries read the rings as they
 * are stored, so they give exterior rings and holes properly only once the polygon is simple.
 */
#pragma once
// The Polygon class: rings; once simple, each clockwise exterior ring is
// followed by its counter-clockwise interior rings.
#include <vector>

#include "platform/com/unknown.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/ipolygon.h"
#include "platform/geometry/polycurve_base.h"

class Polygon final : public com::Object<IPolygon, IArea>, public geometry::PolycurveBase {
public:
    Polygon() = default;
    Polygon(const Polygon& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryPolygon; }
    esriGeometryDimension Dimension() override { return esriGeometry2Dimension; }
    IClonePtr Clone() override { return com::make<Polygon>(*this); }
    // Its rings as a polyline of one path each.
    IGeometryPtr Boundary() override;

    long ExteriorRingCount() override;
    std::vector<IRingPtr> QueryExteriorRings() override;
    long InteriorRingCount(IRing* exteriorRing) override;
    std::vector<IRingPtr> QueryInteriorRings(IRing* exteriorRing) override;

    double Area() override;
    IPointPtr Centroid() override;
    IPointPtr LabelPoint() override;
    void QueryCentroid(IPoint* out) override;
    void QueryLabelPoint(IPoint* out) override;

private:
    com::ptr<geometry::PartGeometryBase> make_part() override;
    bool continues_last_part(const geometry::Vertex& next) override;
    geometry::GeosGeometryPtr make_geos() override;
    void simplify_in_place() override;
    // Raises when the ring is not found, so callers can use the index without a check.
    std::size_t exterior_index(IRing* exteriorRing);
};
