#pragma once
// The Polyline class: paths, each a connected run of segments.
#include "platform/com/unknown.h"
#include "platform/geometry/ipolyline.h"
#include "platform/geometry/polycurve_base.h"

class Polyline final : public com::Object<IPolyline>, public geometry::PolycurveBase {
public:
    Polyline() = default;
    Polyline(const Polyline& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryPolyline; }
    esriGeometryDimension Dimension() override { return esriGeometry1Dimension; }
    IClonePtr Clone() override { return com::make<Polyline>(*this); }
    // Its end points (those shared by an even number of ends cancel out).
    IGeometryPtr Boundary() override;

private:
    com::ptr<geometry::PartGeometryBase> make_part() override;
    geometry::GeosGeometryPtr make_geos() override;
    void simplify_in_place() override;
};
