/*
 * Connects a tool parameter to coordinate system values: it supplies their type and an empty
 * default, and rejects values of another kind.
 */
#include "geoprocessing/gp_coordinate_system.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_messages.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

namespace gputils {

ISpatialReferencePtr GpCoordinateSystem::get_spatial_reference(GpFunctionValidationParameters& vp)
{
    // The assignment asks for the coordinate system interface, so a value of another type also
    // gives null.
    IGPCoordinateSystemPtr value = get_value(vp);
    return value ? value->SpatialReference() : nullptr;
}

IGPDataTypePtr GpCoordinateSystem::create_data_type()
{
    return gp::new_coordinate_system_type();
}

IGPValuePtr GpCoordinateSystem::create_default_value()
{
    return gp::new_coordinate_system();
}

void GpCoordinateSystem::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    // The value is unpacked first, so the test applies to its content and not to a wrapper around
    // it.
    if (!IGPCoordinateSystemPtr(vp.utilities->UnpackGPValue(get_parameter(vp))))
        write_message(message, esriGPMessageTypeError, 1, velkor::load_string(res::str::not_spatial_reference));
}

}  // namespace gputils
