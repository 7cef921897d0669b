#pragma once
// The output projection block of the coordinate and measure dialogs: its
// description text and the platform's spatial-reference dialog.
#include <string>

#include "platform/geometry/spatial_reference.h"

namespace velkor {

// "" for null; otherwise the strings from `first_id` on: "Type:", a blank,
// "Projected", "Geographic" or "Unknown", a blank, "Coordinate System", a
// line feed, "Name:", a blank and the reference's name.
std::wstring spatial_reference_description(ISpatialReference* reference, unsigned first_id);

// Runs the spatial-reference dialog on `current` (null: a new one). Null
// when cancelled. The catalog library is loaded on first use.
ISpatialReferencePtr ask_spatial_reference(ISpatialReference* current);

}  // namespace velkor
