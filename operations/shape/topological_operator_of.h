#pragma once
// The overlay operations of one of our geometries, reached without a
// dynamic_cast through the virtual bases for polylines and polygons, the
// shapes the overlays see row after row.
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/topological_operator_base.h"

namespace utils {

inline geometry::TopologicalOperatorBase& topological_operator_of(IGeometry* shape)
{
    if (geometry::PolycurveBase* curve = geometry::implementation_of(shape, L"shape").as_polycurve())
        return *curve;
    return geometry::implementation_as<geometry::TopologicalOperatorBase>(shape, L"shape");
}

}  // namespace utils
