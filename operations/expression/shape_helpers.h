#pragma once
// Value functions of the shape functions. A null geometry is a value here
// (a shape field may hold none); interface queries that fail are answers,
// other failed geometry calls raise _com_error.
#include "platform/geometry/fwd.h"

namespace velkor {

// ShapeArea, ShapeLength: the shape is simplified in place first; 0 for a
// null shape, one without a topological operator, or one without an area
// (points, multipoints, polylines) or a length (points, multipoints).
double shape_area_helper(const IGeometryPtr& shape);
double shape_length_helper(const IGeometryPtr& shape);

// Centroid: the area's centroid, the point half way along a curve, the
// mean of a point collection, a copy of a point; an empty point for an
// empty shape; null for null.
IGeometryPtr centroid_helper(const IGeometryPtr& shape);
// FromPoint, ToPoint: the curve's end point; LabelPoint: the area's label
// point; a copy of a point; otherwise an empty point; null for null.
IGeometryPtr from_point_helper(const IGeometryPtr& shape);
IGeometryPtr to_point_helper(const IGeometryPtr& shape);
IGeometryPtr label_point_helper(const IGeometryPtr& shape);
// Envelope: a polygon that is the shape's envelope rectangle (empty for null).
IGeometryPtr envelope_helper(const IGeometryPtr& shape);
// ConvexHull: the convex hull of the shape's vertices, without spatial
// reference: a point, a two-point polyline or a polygon; null when the shape
// has no vertices to take or a geometry call fails.
IGeometryPtr convex_hull_helper(const IGeometryPtr& shape);

}  // namespace velkor
