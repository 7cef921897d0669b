/*
 * Adds to SegmentBase, which holds the ends and the shape, only what is particular to this curve:
 * its type, its clone and access to its control points.
 */
#pragma once
// The BezierCurve class: a cubic Bezier segment.
#include "platform/com/unknown.h"
#include "platform/geometry/ibezier_curve.h"
#include "platform/geometry/segment_base.h"

class BezierCurve final : public com::Object<IBezierCurve>, public geometry::SegmentBase {
public:
    BezierCurve() = default;
    BezierCurve(const BezierCurve& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryBezier3Curve; }
    // The copy constructor brings the SegmentBase state along.
    IClonePtr Clone() override { return com::make<BezierCurve>(*this); }
    IPointPtr ControlPoint(long index) override;
    void PutCoords(IPoint* from, IPoint* control1, IPoint* control2, IPoint* to) override;
};
