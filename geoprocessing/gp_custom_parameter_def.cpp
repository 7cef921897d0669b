/*
 * Checks a custom parameter by passing its value to the geoprocessor's InternalValidate and
 * merging the returned message into the caller's.
 */
#include "geoprocessing/gp_custom_parameter_def.h"

#include "geoprocessing/gp_messages.h"

namespace gputils {

void GpCustomParameterDef::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    merge_message(message,
                  vp.utilities->InternalValidate(get_parameter(vp), vp.updating, vp.final_validation, vp.environment));
}

}  // namespace gputils
