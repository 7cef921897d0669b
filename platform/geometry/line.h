/*
 * Joins the line interface to the storage in geometry::SegmentBase: the ends live there, and the
 * class adds its type code, cloning, angle and end-point setter.
 */
#pragma once
// The Line class: a straight segment.
#include "platform/com/unknown.h"
#include "platform/geometry/iline.h"
#include "platform/geometry/segment_base.h"

class Line final : public com::Object<ILine>, public geometry::SegmentBase {
public:
    Line() = default;
    Line(const Line& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryLine; }
    IClonePtr Clone() override { return com::make<Line>(*this); }
    double Angle() override;
    void PutCoords(IPoint* from, IPoint* to) override;
};
