#pragma once
// A bound on what one stored shape may cost: a shape with more vertices
// than the innermost scope on the thread allows is refused where it is
// read into our geometry, before it is copied or worked on, naming its
// feature, its layer and the setting that lifts the bound. Parts count
// too: each holds at least one vertex. Without a scope shapes are read
// whole.
#include <cstddef>
#include <optional>
#include <string>

#include <gdal.h>

class OGRGeometry;

namespace gdb {

class ShapeVertexBound {
public:
    // `setting` names, for the refusal, what the user changes to lift it.
    ShapeVertexBound(std::size_t most_vertices, std::wstring setting);
    ~ShapeVertexBound();
    ShapeVertexBound(const ShapeVertexBound&) = delete;
    ShapeVertexBound& operator=(const ShapeVertexBound&) = delete;

    // The calling thread's innermost scope, or null.
    static const ShapeVertexBound* current() noexcept;

    std::size_t most_vertices() const noexcept { return most_vertices_; }
    const std::wstring& setting() const noexcept { return setting_; }

private:
    std::size_t most_vertices_;
    std::wstring setting_;
    ShapeVertexBound* outer_;
};

// The vertices of a shape as OGR holds it, counted by its parts (points
// count one each), without visiting the vertices.
std::size_t stored_vertex_count(const OGRGeometry& shape);

// Raises E_FAIL naming feature `id` of `layer` when `shape`
// has more vertices than the thread's bound allows.
void check_stored_shape_cost(const OGRGeometry& shape, GIntBig id, const std::wstring& layer);

}  // namespace gdb
