#pragma once
// The catalog's own dialogs for the wizards: picking an existing dataset
// and editing a spatial reference. The catalog library is loaded on first
// use, so that programs without windows never load it.
#include <optional>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/geometry/fwd.h"

namespace velkor {

// The full path of the first dataset picked with the catalog's open
// dialog offering the filters (by class id); nothing when cancelled.
std::optional<std::wstring> catalog_open_dataset(const std::wstring& title, const std::wstring& button_caption,
                                                 const std::vector<CLSID>& filters);
// The spatial reference dialog in edit mode; null when cancelled.
ISpatialReferencePtr catalog_edit_spatial_reference(ISpatialReference* current, bool has_z, bool has_m);

}  // namespace velkor
