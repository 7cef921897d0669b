#pragma once
// The derived output of the tools that write fields into their input: the
// input itself, described with the fields the run will add.
#include <string>
#include <vector>

#include "geoprocessing/gp_parameter_def.h"
#include "platform/geodatabase/field.h"

namespace gputils {

struct NewField {
    std::wstring name;
    esriFieldType type;
};

// Sets on `output` a copy of the input's value whose element carries the
// input's fields plus the named ones it lacks, as the field checker of the
// input's workspace names them. On a recent desktop release a layer input
// clears the output instead.
void describe_in_place_output(GpFunctionValidationParameters& vp, GpParameterDef& input, GpParameterDef& output,
                              const std::vector<NewField>& fields);

// Sets on `output` a copy of the input's value, schema unchanged (or clears
// it for a layer on a recent desktop release).
void pass_input_as_output(GpFunctionValidationParameters& vp, GpParameterDef& input, GpParameterDef& output);

}  // namespace gputils
