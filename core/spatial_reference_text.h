#pragma once
// Spatial references as text: the projection-file form and the short
// description that dialogs show under an output projection choice.
#include <string>

#include "platform/geometry/fwd.h"

namespace utils {

// The projection-file text (UTF-8); "" when it cannot be had.
std::string spatial_reference_to_text(ISpatialReference* spatial_reference);

// "Type: Projected Coordinate System" (or Geographic, or Unknown), then a
// line break (`multi_line`) or ";", then "Name: " and the name. "" for null.
std::wstring describe_spatial_reference(ISpatialReference* spatial_reference, bool multi_line);

}  // namespace utils
