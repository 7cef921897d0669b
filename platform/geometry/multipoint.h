/*
 * Stores a multipoint as one vector of vertices and offers it through the point, part and Z
 * interfaces. The relational and topological base classes reach the points through the overrides
 * below: make_geos supplies the GEOS form, and simplify_in_place does the class's own share of
 * simplifying. Parts and points are the same thing here, so the part methods lean on the point
 * methods.
 */
#pragma once
// The Multipoint class: a set of points.
#include <vector>

#include "platform/com/unknown.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/imultipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/iz.h"
#include "platform/geometry/relational_operator_base.h"
#include "platform/geometry/topological_operator_base.h"

class Multipoint final : public com::Object<IMultipoint, IPointCollection, IGeometryCollection, IZ>,
                         public geometry::RelationalOperatorBase,
                         public geometry::TopologicalOperatorBase {
public:
    Multipoint() = default;
    // Clone relies on this: the vector is copied by value, so changes to a clone do not reach the
    // source.
    Multipoint(const Multipoint& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryMultipoint; }
    esriGeometryDimension Dimension() override { return esriGeometry0Dimension; }
    bool IsEmpty() override { return points_.empty(); }
    void SetEmpty() override;
    IClonePtr Clone() override { return com::make<Multipoint>(*this); }
    bool IsEqual(IClone* other) override;

    long PointCount() override { return static_cast<long>(points_.size()); }
    IPointPtr Point(long index) override;
    void AddPoint(IPoint* point) override;
    void AddPointCollection(IPointCollection* points) override;
    IEnumVertexPtr EnumVertices() override;

    // The parts of a multipoint are copies of its points.
    long GeometryCount() override { return PointCount(); }
    IGeometryPtr Geometry(long index) override;
    void AddGeometry(IGeometry* part) override;

    void CalculateNonSimpleZs() override { calculate_non_simple_zs(); }
    void SetConstantZ(double z) override { set_constant_z(z); }

    geometry::Bounds bounds() override;
    void visit_vertices(const std::function<void(std::span<geometry::Vertex>)>& visit) override;
    void assign_contents(geometry::GeometryBase& source) override;

    // The reference shows later changes to the list; iterators taken from it do not survive one.
    const std::vector<geometry::Vertex>& points() const { return points_; }
    // Replaces the whole list and calls modified(); duplicates are accepted and stay until the
    // multipoint is simplified.
    void set_points(std::vector<geometry::Vertex> points);

private:
    geometry::GeosGeometryPtr make_geos() override;
    void simplify_in_place() override;

    // List order is the index order of Point and Geometry.
    std::vector<geometry::Vertex> points_;
};
