/*
 * Runs the catalog's save dialog and turns the place and name the user settled on into a
 * chosen_output. The filters, caption and title have to be set before the modal call, and the
 * location and name are read after it. A cancelled dialog and one that ends without a location
 * both give nothing.
 */
#include "core_ui/catalog_save_dialog.h"

#include "core/catalog_library.h"
#include "platform/catalog/gx_dialog.h"
#include "platform/geodatabase/table.h"

namespace velkor {
namespace {

// The filters "Select File" offers, by the catalog's class ids.
const CLSID tables_filter = com::guid_literal("{9E14BC35-19F4-11D3-9F55-00C04F6BC69E}");
const CLSID shapefile_filter = com::guid_literal("{90E9D96D-E647-11D3-A682-0008C7D3AE8D}");
const CLSID gdb_feature_class_filter = com::guid_literal("{402A9394-E951-11D3-A682-0008C7D3AE8D}");

// Codes for where the output goes: 1 a folder, 2 a personal geodatabase, 3 a file geodatabase or a
// feature dataset, 0 any other place.
int storage_kind_of(catalog::gx_kind kind)
{
    switch (kind) {
    case catalog::gx_kind::folder: return 1;
    case catalog::gx_kind::personal_gdb: return 2;
    case catalog::gx_kind::file_gdb:
    case catalog::gx_kind::feature_dataset: return 3;
    default: return 0;
    }
}

}  // namespace

std::optional<chosen_output> catalog_save_output(const output_request& request)
{
    IGxDialogPtr dialog = catalog_library::new_gx_dialog();
    // Another interface of the same dialog object, so filters added through it appear in that
    // dialog.
    IGxObjectFilterCollectionPtr filters{dialog};
    filters->RemoveAllFilters();
    if (request.tables) {
        filters->AddFilter(catalog_library::new_gx_object_filter(tables_filter).get(), true);
    } else {
        // The second argument marks the filter selected at first: default_kind 1 picks shapefiles,
        // 2 geodatabase feature classes, and any other value marks neither.
        filters->AddFilter(catalog_library::new_gx_object_filter(shapefile_filter).get(), request.default_kind == 1);
        filters->AddFilter(catalog_library::new_gx_object_filter(gdb_feature_class_filter).get(),
                           request.default_kind == 2);
    }
    dialog->put_AllowMultiSelect(false);
    dialog->put_ButtonCaption(request.button_caption);
    dialog->put_Title(request.title);
    if (!dialog->DoModalSave(nullptr))
        return std::nullopt;
    IGxObjectPtr location = dialog->FinalLocation();
    if (!location)
        return std::nullopt;
    return chosen_output{location->FullName(), dialog->Name(), storage_kind_of(location->Entry().kind)};
}

}  // namespace velkor
