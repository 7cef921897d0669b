/*
 * Answers the questions about an arc from the shape_ of its SegmentBase, so nothing has to be kept
 * in step here.
 */
#pragma once
// The CircularArc class: a segment along a circle.
#include "platform/com/unknown.h"
#include "platform/geometry/icircular_arc.h"
#include "platform/geometry/segment_base.h"

class CircularArc final : public com::Object<ICircularArc>, public geometry::SegmentBase {
public:
    CircularArc() = default;
    CircularArc(const CircularArc& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryCircularArc; }
    IClonePtr Clone() override { return com::make<CircularArc>(*this); }
    IPointPtr CenterPoint() override;
    double Radius() override { return shape_.semi_major; }
    // The sign of the sweep carries the direction; a sweep of 0 counts as not counter-clockwise.
    bool IsCounterClockwise() override { return shape_.sweep > 0.0; }
    // Signed: negative for a clockwise arc.
    double CentralAngle() override { return shape_.sweep; }
    void PutCoords(IPoint* center, IPoint* from, IPoint* to, bool counterClockwise) override;
};
