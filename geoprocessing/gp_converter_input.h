#pragma once
// The rows a tool's converter reads from a parameter's value: a layer or
// table of a map as it shows them, else the dataset the value names.
#include "geoprocessing/gp_parameter_def.h"
#include "operations/converter_input.h"

namespace gputils {

ConverterInput converter_input(GpFunctionValidationParameters& vp, GpParameterDef& parameter);
// Whether the input has selected rows, so that only those are converted.
bool has_selection(const ConverterInput& input);

}  // namespace gputils
