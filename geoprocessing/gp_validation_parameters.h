#pragma once
// What one validation or execution pass of a tool works on.
#include "platform/geoprocessing/array.h"
#include "platform/geoprocessing/gp_environment.h"
#include "platform/geoprocessing/gp_message.h"
#include "platform/geoprocessing/gp_utilities.h"

namespace gputils {

struct GpFunctionValidationParameters {
    // The parameter objects the geoprocessor hands in, in definition order.
    IArrayPtr values;
    // May be null.
    IGPEnvironmentManagerPtr environment;
    IGPUtilitiesPtr utilities;
    // True when validating before execution, without updating values.
    bool final_validation = false;
    bool updating = false;
    // One message per parameter; null during execution.
    IGPMessagesPtr messages;
};

}  // namespace gputils
