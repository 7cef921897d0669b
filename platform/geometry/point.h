/*
 * Joins one stored vertex with the relational and topological operations of two base classes. The
 * bases reach the location through the overridden functions, such as make_geos() and
 * point_vertex(), while callers use the coordinate accessors. Reading is done inline; writing is
 * defined elsewhere because it must also report the change.
 */
#pragma once
// The Point class: one location with optional Z and M, or empty.
#include "platform/com/unknown.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/relational_operator_base.h"
#include "platform/geometry/topological_operator_base.h"

class Point final : public com::Object<IPoint>,
                    public geometry::RelationalOperatorBase,
                    public geometry::TopologicalOperatorBase {
public:
    Point() = default;
    Point(const Point& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryPoint; }
    esriGeometryDimension Dimension() override { return esriGeometry0Dimension; }
    bool IsEmpty() override { return vertex_.is_empty(); }
    void SetEmpty() override;
    IClonePtr Clone() override { return com::make<Point>(*this); }
    bool IsEqual(IClone* other) override;

    double X() override { return vertex_.x; }
    void put_X(double x) override;
    double Y() override { return vertex_.y; }
    void put_Y(double y) override;
    double Z() override { return vertex_.z; }
    void put_Z(double z) override;
    double M() override { return vertex_.m; }
    void put_M(double m) override;
    void PutCoords(double x, double y) override;
    void QueryCoords(double* x, double* y) override;

    geometry::Bounds bounds() override;
    void visit_vertices(const std::function<void(std::span<geometry::Vertex>)>& visit) override;
    void assign_contents(geometry::GeometryBase& source) override;

    // Points into this object, so it shows later coordinate changes and must not outlive the
    // point.
    const geometry::Vertex* point_vertex() override { return &vertex_; }
    const geometry::Vertex& vertex() const { return vertex_; }
    // Replaces all ordinates at once, Z and M included, with a single modified() call.
    void set_vertex(const geometry::Vertex& v);

private:
    geometry::GeosGeometryPtr make_geos() override;
    // A single vertex has nothing to simplify.
    void simplify_in_place() override {}
    // A combination of points can hold several locations, which one point cannot.
    esriGeometryType combined_type() override { return esriGeometryMultipoint; }

    geometry::Vertex vertex_;
};
