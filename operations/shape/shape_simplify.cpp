/*
 * Makes Simplify do its work even on a geometry already flagged as simple, by clearing that flag
 * first.
 */
#include "operations/shape/shape_simplify.h"

#include "platform/geometry/igeometry.h"
#include "platform/geometry/itopological_operator2.h"

namespace utils {

IGeometry* simplify_forced(IGeometry* geometry)
{
    if (ITopologicalOperator2Ptr topology = geometry) {
        topology->put_IsKnownSimple_2(false);
        topology->Simplify();
    }
    return geometry;
}

}  // namespace utils
