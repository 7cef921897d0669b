/*
 * Opens the catalog's modal dialogs for naming a new raster and for editing a spatial reference,
 * using objects made by catalog_library. The raster dialog is loaded with three filters, and the
 * one active at the end decides the extension returned.
 */
#include "dialogs/surface_catalog.h"

#include <stdexcept>

#include "core/catalog_library.h"
#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor::surface_dialogs {
namespace {

// These identifiers serve to create the filters and, for TIFF and IMAGINE, to recognise the one
// the user saved with.
const CLSID grid_filter = com::guid_literal("{EFE67F44-B910-4086-81FF-922BF5AA40D9}");
const CLSID tiff_filter = com::guid_literal("{B4FF36A6-EE59-4F00-A1CD-D6BF3672432E}");
const CLSID imagine_filter = com::guid_literal("{F232200A-EA16-4E48-BC15-02FE24E5DC0F}");

std::wstring extension_of(IGxObjectFilter* filter)
{
    if (!filter)
        return L"";
    const CLSID id = filter->GetClassID();
    if (id == tiff_filter)
        return L".tif";
    if (id == imagine_filter)
        return L".img";
    return L"";
}

}  // namespace

std::optional<chosen_raster> catalog_save_raster(const raster_request& request)
{
    IGxDialogPtr dialog = catalog_library::new_gx_dialog();
    // Another interface of the same dialog object, so filters added here appear in that dialog.
    IGxObjectFilterCollectionPtr filters{dialog};
    filters->RemoveAllFilters();
    // The flag marks the default filter; a default_type outside 1 to 3 marks none.
    filters->AddFilter(catalog_library::new_gx_object_filter(grid_filter).get(), request.default_type == 1);
    filters->AddFilter(catalog_library::new_gx_object_filter(tiff_filter).get(), request.default_type == 2);
    filters->AddFilter(catalog_library::new_gx_object_filter(imagine_filter).get(), request.default_type == 3);
    dialog->put_AllowMultiSelect(false);
    dialog->put_ButtonCaption(request.button_caption);
    dialog->put_Title(request.title);
    if (!dialog->DoModalSave(nullptr))
        return std::nullopt;
    // A save without a final location is reported like a cancelled one.
    IGxObjectPtr location = dialog->FinalLocation();
    if (!location)
        return std::nullopt;
    return chosen_raster{location->FullName(), dialog->Name(), extension_of(dialog->ObjectFilter().get())};
}

ISpatialReferencePtr edit_spatial_reference(ISpatialReference* spatial_reference)
{
    ISpatialReferenceDialogPtr dialog = catalog_library::new_spatial_reference_dialog();
    return dialog->DoModalEdit(spatial_reference, false, false, false, false, false, nullptr);
}

}  // namespace velkor::surface_dialogs
