#pragma once
// What paths and rings share: one run of vertices with its segments.
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/icurve.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/isegment_collection.h"
#include "platform/geometry/iz.h"
#include "platform/geometry/path_data.h"

namespace geometry {

class PartGeometryBase : public virtual GeometryBase,
                         public virtual ICurve,
                         public virtual IPointCollection,
                         public virtual ISegmentCollection,
                         public virtual IZ {
public:
    PartGeometryBase* as_part() noexcept override { return this; }
    esriGeometryDimension Dimension() override { return esriGeometry1Dimension; }
    bool IsEmpty() override { return data_.vertices.empty(); }
    // Final, so that a polygon or polyline asks its parts without a virtual
    // call each (it does on every use of its GEOS form).
    std::uint64_t version() final { return GeometryBase::version(); }
    void SetEmpty() override;
    bool IsEqual(IClone* other) override;

    double Length() override { return data_.length(); }
    IPointPtr FromPoint() override;
    IPointPtr ToPoint() override;
    bool IsClosed() override { return data_.is_closed(); }
    void QueryPoint(esriSegmentExtension extension, double distance, bool asRatio, IPoint* out) override;
    void QueryTangent(esriSegmentExtension extension, double distance, bool asRatio, double length,
                      ILine* out) override;
    // A path, also for a ring.
    ICurvePtr GetSubcurve(double fromDistance, double toDistance, bool asRatio) override;
    void ReverseOrientation() override;

    long PointCount() override { return static_cast<long>(data_.vertices.size()); }
    IPointPtr Point(long index) override;
    void AddPoint(IPoint* point) override;
    void AddPointCollection(IPointCollection* points) override;
    IEnumVertexPtr EnumVertices() override;

    long SegmentCount() override { return static_cast<long>(data_.segment_count()); }
    ISegmentPtr Segment(long index) override;
    void AddSegment(ISegment* segment) override;
    void ReplaceSegments(long index, long goingAway, const std::vector<ISegmentPtr>& newSegments) override;
    void SetRectangle(IEnvelope* envelope) override;

    void CalculateNonSimpleZs() override { calculate_non_simple_zs(); }
    void SetConstantZ(double z) override { set_constant_z(z); }

    Bounds bounds() override;
    void visit_vertices(const std::function<void(std::span<Vertex>)>& visit) override;
    void straighten() override;
    bool has_curves() override { return data_.has_curves(); }

    const PathData& data() const { return data_; }
    PathData& mutable_data()
    {
        modified();
        return data_;
    }
    void set_data(PathData data);

protected:
    PathData data_;
};

// Shared by the point and segment collections of parts and of polycurves.
std::vector<Vertex> vertices_of(IPointCollection* points);
void replace_segments(PathData& path, long index, long going_away, const std::vector<ISegmentPtr>& segments);
// The closed rectangle of an envelope, clockwise from the upper right corner.
PathData rectangle_path(IEnvelope* envelope);

}  // namespace geometry
