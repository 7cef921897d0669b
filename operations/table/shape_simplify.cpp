/*
 * Runs Simplify on the shape itself, lets one failure code pass and rethrows the others.
 */
#include "operations/table/shape_simplify.h"

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_error.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/itopological_operator2.h"

namespace table_ops {

void simplify_shape(IGeometry* shape, bool force)
{
    ITopologicalOperatorPtr topology = shape;
    if (!topology)
        return;
    if (force) {
        if (ITopologicalOperator2Ptr extended = topology)
            extended->put_IsKnownSimple_2(false);
    }
    try {
        topology->Simplify();
    } catch (const _com_error& error) {
        // HRESULT_CODE keeps the low 16 bits only, so the facility of the error plays no part.
        if (HRESULT_CODE(error.Error()) != GEOMETRY_E_SIMPLIFY_CODE)
            throw;
    }
}

}  // namespace table_ops
