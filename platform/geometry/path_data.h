#pragma once
// The vertices of one path or ring with the shapes of its segments: the
// storage behind paths, rings, polylines and polygons, and the algorithms
// that walk along it.
#include <cstddef>
#include <vector>

#include "platform/geometry/bounds.h"
#include "platform/geometry/segment_shape.h"
#include "platform/geometry/vertex.h"

namespace geometry {

struct PathData {
    std::vector<Vertex> vertices;
    // Empty while every segment is straight; otherwise one per segment.
    std::vector<SegmentShape> shapes;

    std::size_t segment_count() const { return vertices.size() < 2 ? 0 : vertices.size() - 1; }
    bool has_curves() const;
    const SegmentShape& shape(std::size_t segment) const;
    void set_shape(std::size_t segment, const SegmentShape& shape);
    bool is_closed() const;

    void append_vertex(const Vertex& v);
    // Appends a segment; its from-point is added too unless it equals the
    // current last vertex.
    void append_segment(const Vertex& from, const Vertex& to, const SegmentShape& shape);
    void append(const PathData& other);

    double length() const;
    double segment_length(std::size_t segment) const;
    // The point at `distance` along the path; before the start or past the
    // end it follows the end tangents when extending, else it stops at the
    // end. `dx`, `dy` receive the unit direction there.
    Vertex point_at(double distance, bool extend_before, bool extend_after, double* dx = nullptr,
                    double* dy = nullptr) const;
    // The piece between two distances (clamped, in order).
    PathData piece(double from_distance, double to_distance) const;
    void reverse();

    // Curved segments become straight runs within max_deviation; straight
    // segments longer than max_segment_length (when > 0) are split evenly.
    void densify(double max_segment_length, double max_deviation);
    // This path with straight segments only.
    PathData straightened(double max_deviation) const;
    // Removes vertices at the same place as the one before; true when any was.
    bool drop_repeated_vertices();
    bool has_repeated_vertices() const;
    // Replaces every segment by a cubic Bezier curve through the vertices.
    void smooth();

    // The area enclosed by the closed path, counter-clockwise positive.
    double signed_area() const;
    void add_to(Bounds& bounds) const;
};

// A deviation fitting a geometry of this size, for turning curves into
// straight runs where no other is given.
double default_deviation(const Bounds& bounds);

}  // namespace geometry
