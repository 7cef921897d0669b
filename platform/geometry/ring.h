/*
 * Presents a run of segments as an area whose sign carries its orientation, with Centroid,
 * LabelPoint and their query forms relying on make_geos for the geometry they measure.
 */
#pragma once
// The Ring class: a closed run of segments (a part of a polygon).
#include "platform/com/unknown.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/iring.h"
#include "platform/geometry/part_geometry_base.h"

class Ring final : public com::Object<IRing, IArea>, public geometry::PartGeometryBase {
public:
    Ring() = default;
    Ring(const Ring& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryRing; }
    IClonePtr Clone() override { return com::make<Ring>(*this); }

    bool IsExterior() override { return data_.signed_area() < 0.0; }
    void Close() override;

    // A signed area of -12 gives 12 here and an exterior ring; +12 gives -12 and a ring that is
    // not exterior.
    double Area() override { return -data_.signed_area(); }
    IPointPtr Centroid() override;
    IPointPtr LabelPoint() override;
    void QueryCentroid(IPoint* out) override;
    void QueryLabelPoint(IPoint* out) override;

private:
    geometry::GeosGeometryPtr make_geos() override;
};
