#pragma once
// Replacing the curved segments of a shape by straight ones, for outputs
// that store straight segments only.
#include "platform/geometry/fwd.h"

namespace table_ops {

// In place: every circular arc, elliptic arc and Bezier curve becomes the
// straight segments of its densified form; straight segments stay as they
// are. Shapes without segments are left alone.
void densify_curves(IGeometry* geometry);

}  // namespace table_ops
