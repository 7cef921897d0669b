#pragma once
// The field a new feature layer names its features by.
#include <string>

#include "platform/geodatabase/field.h"

namespace carto {

// The text field called "name" (any case), else the first text field whose
// name holds "name", else the first text field; empty without text fields.
std::wstring default_display_field(IFields* fields);

}  // namespace carto
