#pragma once
// The bound on what one stored shape may cost, as the user sets it: the
// DWORD MostShapeVertices under general_key() (default 20,000,000), far
// above the vertices of real shapes; at about 300 bytes a vertex in the
// tools that rework a long shape, a run within it fits in 6 GB. A run holds it as a gdb::ShapeVertexBound, and a
// shape with more vertices is refused where it is read, naming its feature,
// its layer and the setting.
#include <cstddef>
#include <string>

#include "core/progress_tracker.h"
#include "platform/geodatabase/shape_vertex_bound.h"

namespace velkor {

inline constexpr const wchar_t* most_shape_vertices_setting = L"MostShapeVertices";
inline constexpr std::size_t default_most_shape_vertices = 20'000'000;

// The bound a run uses, and a warning for the user when the stored setting
// could not be used as it stands or lifts the bound altogether.
struct ShapeBoundSetting {
    std::size_t most_vertices = default_most_shape_vertices;
    std::wstring warning;
};

// The setting, or the default when it is not set or is not a DWORD.
ShapeBoundSetting shape_bound_setting();

// The setting's bound on this thread while alive; the setting's warning
// goes to the tracker, once a run.
class RunShapeBound {
public:
    explicit RunShapeBound(ProgressTracker* tracker = nullptr);

private:
    gdb::ShapeVertexBound bound_;
};

}  // namespace velkor
