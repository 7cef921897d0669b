#pragma once
// What polylines and polygons share: a list of parts (paths or rings), each
// a live object of its own, walked as one curve.
#include <vector>

#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolycurve.h"
#include "platform/geometry/isegment_collection.h"
#include "platform/geometry/iz.h"
#include "platform/geometry/part_geometry_base.h"
#include "platform/geometry/relational_operator_base.h"
#include "platform/geometry/topological_operator_base.h"

namespace geometry {

class PolycurveBase : public RelationalOperatorBase,
                      public TopologicalOperatorBase,
                      public virtual IPolycurve,
                      public virtual IGeometryCollection,
                      public virtual IPointCollection,
                      public virtual ISegmentCollection,
                      public virtual IZ {
public:
    PolycurveBase* as_polycurve() noexcept override { return this; }
    bool IsEmpty() override;
    void SetEmpty() override;
    bool IsEqual(IClone* other) override;

    double Length() override;
    IPointPtr FromPoint() override;
    IPointPtr ToPoint() override;
    bool IsClosed() override;
    void QueryPoint(esriSegmentExtension extension, double distance, bool asRatio, IPoint* out) override;
    void QueryTangent(esriSegmentExtension extension, double distance, bool asRatio, double length,
                      ILine* out) override;
    // A polyline, also for a polygon.
    ICurvePtr GetSubcurve(double fromDistance, double toDistance, bool asRatio) override;
    void ReverseOrientation() override;
    void Smooth(double maxAllowableOffset) override;
    void Densify(double maxSegmentLength, double maxDeviation) override;

    long GeometryCount() override { return static_cast<long>(parts_.size()); }
    IGeometryPtr Geometry(long index) override;
    void AddGeometry(IGeometry* part) override;

    long PointCount() override;
    IPointPtr Point(long index) override;
    void AddPoint(IPoint* point) override;
    void AddPointCollection(IPointCollection* points) override;
    IEnumVertexPtr EnumVertices() override;

    long SegmentCount() override;
    ISegmentPtr Segment(long index) override;
    void AddSegment(ISegment* segment) override;
    void ReplaceSegments(long index, long goingAway, const std::vector<ISegmentPtr>& newSegments) override;
    void SetRectangle(IEnvelope* envelope) override;

    void CalculateNonSimpleZs() override { calculate_non_simple_zs(); }
    void SetConstantZ(double z) override { set_constant_z(z); }

    Bounds bounds() override;
    void visit_vertices(const std::function<void(std::span<Vertex>)>& visit) override;
    void straighten() override;
    bool has_curves() override;
    std::uint64_t version() override;
    void assign_contents(GeometryBase& source) override;

    std::size_t part_count() const { return parts_.size(); }
    const PathData& part(std::size_t index) const { return parts_[index]->data(); }
    std::vector<const PathData*> part_list() const;
    // The non-empty parts with straight segments only: the parts themselves
    // when none has curves, otherwise straightened copies kept in `storage`.
    // `part_index`, when given, receives the part index of each.
    std::vector<const PathData*> straight_parts(std::vector<PathData>& storage,
                                                std::vector<std::size_t>* part_index = nullptr);
    void set_parts(std::vector<PathData> parts);
    void add_part(PathData part);

protected:
    PolycurveBase() = default;
    PolycurveBase(const PolycurveBase& other);
    PolycurveBase& operator=(const PolycurveBase&) = delete;

    // A new empty part object of this geometry's kind (path or ring).
    virtual com::ptr<PartGeometryBase> make_part() = 0;
    // The part that AddPoint and AddSegment extend; a polygon starts a new
    // ring once the last one is closed.
    virtual bool continues_last_part(const Vertex& next);
    PathData& last_part_for(const Vertex& next);

    std::vector<com::ptr<PartGeometryBase>> parts_;
};

}  // namespace geometry
