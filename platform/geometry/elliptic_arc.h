/*
 * Makes a segment object whose axis, ratio, rotation and direction getters read shape_, which
 * PutCoords fills in one step.
 */
#pragma once
// The EllipticArc class: a segment along an ellipse.
#include "platform/com/unknown.h"
#include "platform/geometry/ielliptic_arc.h"
#include "platform/geometry/segment_base.h"

class EllipticArc final : public com::Object<IEllipticArc>, public geometry::SegmentBase {
public:
    EllipticArc() = default;
    EllipticArc(const EllipticArc& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryEllipticArc; }
    // Clones through the copy constructor, so a field added later is cloned only if that copies
    // it.
    IClonePtr Clone() override { return com::make<EllipticArc>(*this); }
    IPointPtr CenterPoint() override;
    double SemiMajor() override { return shape_.semi_major; }
    double MinorMajorRatio() override { return shape_.ratio; }
    double Rotation() override { return shape_.rotation; }
    // The sign of the sweep holds the direction; a sweep of 0 reports false.
    bool IsCounterClockwise() override { return shape_.sweep > 0.0; }
    void PutCoords(IPoint* center, IPoint* from, IPoint* to, double rotation, double minorMajorRatio,
                   bool counterClockwise) override;
};
