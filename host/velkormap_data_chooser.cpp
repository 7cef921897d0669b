/*
 * Shows the catalog's modal dialog with filters for map data and returns the full names of the
 * objects chosen. The main window reaches it through its choose_data callback.
 */
#include "host/velkormap_data_chooser.h"

#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/gx_object_filter.h"

namespace velkormap {

std::vector<std::wstring> choose_data(QWidget* owner)
{
    IGxDialogPtr dialog = catalog::new_gx_dialog();
    dialog->put_Title(L"Add Data");
    dialog->put_ButtonCaption(L"Add");
    dialog->put_AllowMultiSelect(true);
    // Filters are added through a second interface of the dialog; the one passed with true is the
    // default.
    if (IGxObjectFilterCollectionPtr filters{dialog}) {
        filters->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterMapData), true);
        filters->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterFeatureClasses), false);
        filters->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterRasterDatasets), false);
        filters->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterDatasets), false);
        filters->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterLayerFiles), false);
    }
    IEnumGxObjectPtr chosen;
    std::vector<std::wstring> paths;
    // A cancelled dialog and a missing selection both return an empty list, so the caller has one
    // case to handle.
    if (!dialog->DoModalOpen(owner, &chosen) || !chosen)
        return paths;
    chosen->Reset();
    while (IGxObjectPtr object = chosen->Next())
        paths.push_back(object->FullName());
    return paths;
}

}  // namespace velkormap
