#pragma once
// The catalog's windows that the surface and fishnet dialogs open: the save
// dialog for a new raster and the spatial-reference dialog. The catalog
// library is loaded on first use, so programs without windows never load it.
#include <functional>
#include <optional>
#include <string>

#include "platform/geometry/fwd.h"

namespace velkor::surface_dialogs {

struct raster_request {
    std::wstring title;  // "Name New Raster"
    std::wstring button_caption;  // "Save"
    int default_type = 1;  // the filter shown first: 1 GRID, 2 TIFF, 3 IMAGINE
};

// The chosen location, the typed name and the extension of the filter the
// user saved with ("" for GRID, ".tif", ".img").
struct chosen_raster {
    std::wstring location;
    std::wstring name;
    std::wstring extension;
};

using raster_browser = std::function<std::optional<chosen_raster>(const raster_request& request)>;

// Nothing when the user cancelled. Throws std::runtime_error when the
// catalog library cannot be loaded.
std::optional<chosen_raster> catalog_save_raster(const raster_request& request);

// The spatial-reference dialog in edit mode on `spatial_reference`; null
// when the user cancelled.
ISpatialReferencePtr edit_spatial_reference(ISpatialReference* spatial_reference);

}  // namespace velkor::surface_dialogs
