/*
 * Both functions run a modal catalog dialog made by catalog_library and turn a cancelled or empty
 * answer into nullopt or null, so callers need only test the result.
 */
#include "dialogs/catalog_pick.h"

#include <stdexcept>

#include "core/catalog_library.h"
#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {

std::optional<std::wstring> catalog_open_dataset(const std::wstring& title, const std::wstring& button_caption,
                                                 const std::vector<CLSID>& filters)
{
    IGxDialogPtr dialog = catalog_library::new_gx_dialog();
    IGxObjectFilterCollectionPtr collection{dialog};
    collection->RemoveAllFilters();
    bool first = true;
    for (const CLSID& filter : filters) {
        if (IGxObjectFilterPtr made = catalog_library::new_gx_object_filter(filter)) {
            // The second argument marks the default filter. It stays true until one filter has
            // been made, so a class id that yields no filter is skipped without using up the
            // default place.
            collection->AddFilter(made.get(), first);
            first = false;
        }
    }
    dialog->put_AllowMultiSelect(false);
    dialog->put_Title(title);
    dialog->put_ButtonCaption(button_caption);
    IEnumGxObjectPtr selection;
    if (!dialog->DoModalOpen(nullptr, &selection) || !selection)
        return std::nullopt;
    IGxObjectPtr picked = selection->Next();
    if (!picked)
        return std::nullopt;
    return picked->FullName();
}

ISpatialReferencePtr catalog_edit_spatial_reference(ISpatialReference* current, bool has_z, bool has_m)
{
    ISpatialReferenceDialogPtr dialog = catalog_library::new_spatial_reference_dialog();
    // Without a dialog object the answer is null, the same as for a cancelled edit.
    return dialog ? dialog->DoModalEdit(current, false, false, has_z, has_m, false, nullptr) : nullptr;
}

}  // namespace velkor
