#pragma once
// The commands of a catalog object's context menu: add to the current map,
// delete, rename, refresh and properties, each on the catalog's selection.
#include <functional>
#include <string>
#include <vector>

#include "platform/catalog/gx_catalog.h"

VK_INTERFACE(IApplication);

namespace catalog {

struct gx_command {
    CLSID clsid;
    std::wstring caption;
    bool enabled = false;
    // Runs on the object the menu was made for; failures are told in a box.
    std::function<void()> run;
};

inline const CLSID CLSID_GxAddToMapCommand = com::guid_literal("{0F5C3AB1-7B1A-4B7E-9C55-1C7A6E0D2A01}");
inline const CLSID CLSID_GxDeleteCommand = com::guid_literal("{25C0E6C1-CD06-11D2-9F40-00C04F6BC626}");
inline const CLSID CLSID_GxRenameCommand = com::guid_literal("{25C0E6C2-CD06-11D2-9F40-00C04F6BC626}");
inline const CLSID CLSID_GxRefreshCommand = com::guid_literal("{20724105-BAB8-11D1-9ABA-080009EC734B}");
inline const CLSID CLSID_GxPropertiesCommand = com::guid_literal("{25C0E6C4-CD06-11D2-9F40-00C04F6BC626}");

// The commands for the catalog's location, "Add to current map" first;
// captions come from `captions` in the order of the class ids above.
std::vector<gx_command> context_commands(IGxCatalog* catalog, IApplication* application,
                                         const std::vector<std::wstring>& captions);

// The rename window: a name edit (id 1001), OK and Cancel. The typed name,
// or nothing when cancelled.
inline constexpr int rename_edit_id = 1001;
bool ask_new_name(const std::wstring& caption, const std::wstring& prompt, std::wstring& name);

}  // namespace catalog
