#pragma once
// The names fields get when a tool adds them to its input: a field the
// input has keeps its name; a new one is named as the field checker of the
// input's workspace names it.
#include <string>
#include <vector>

#include "geoprocessing/gp_derived_output.h"
#include "platform/geodatabase/table.h"

namespace gputils {

// One name per requested field, in order; empty names stay empty.
std::vector<std::wstring> new_field_names(IFeatureClass* feature_class, const std::vector<NewField>& fields);

}  // namespace gputils
