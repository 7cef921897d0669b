#pragma once
// The rows a layer or table shows: those its definition query leaves.
#include "platform/carto/itable_layer.h"

namespace mfc_utils {

// The rows of the layer or table that its definition query leaves (all of
// them without one); 0 without a table.
long rows_left_by_definition(IAttributeTable* source);

}  // namespace mfc_utils
