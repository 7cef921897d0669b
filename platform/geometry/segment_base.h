#pragma once
// What the segment classes share: two end vertices and the segment's shape.
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/isegment.h"
#include "platform/geometry/segment_shape.h"

namespace geometry {

class SegmentBase : public virtual GeometryBase, public virtual ISegment {
public:
    esriGeometryDimension Dimension() override { return esriGeometry1Dimension; }
    bool IsEmpty() override;
    void SetEmpty() override;

    double Length() override;
    IPointPtr FromPoint() override;
    IPointPtr ToPoint() override;
    bool IsClosed() override;
    void QueryPoint(esriSegmentExtension extension, double distance, bool asRatio, IPoint* out) override;
    void QueryTangent(esriSegmentExtension extension, double distance, bool asRatio, double length,
                      ILine* out) override;
    ICurvePtr GetSubcurve(double fromDistance, double toDistance, bool asRatio) override;
    void ReverseOrientation() override;
    bool IsEqual(IClone* other) override;

    Bounds bounds() override;
    void visit_vertices(const std::function<void(std::span<Vertex>)>& visit) override;
    bool has_curves() override { return shape_.is_curve(); }
    // A lone curved segment has no straight form of its own kind.
    void straighten() override;

    const Vertex& from() const { return from_; }
    const Vertex& to() const { return to_; }
    const SegmentShape& shape() const { return shape_; }
    void set(const Vertex& from, const Vertex& to, const SegmentShape& shape);

protected:
    GeosGeometryPtr make_geos() override;
    Vertex from_;
    Vertex to_;
    SegmentShape shape_;
};

// A new segment object of the class that fits the shape.
ISegmentPtr make_segment(const Vertex& from, const Vertex& to, const SegmentShape& shape, GeometryBase& traits);

// Writes a vertex into a point, as the point's own coordinates.
void put_vertex(IPoint* point, const Vertex& v, GeometryBase& traits);
// The coordinates of a point, E_POINTER for null.
Vertex vertex_of(IPoint* point);

}  // namespace geometry
