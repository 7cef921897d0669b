/*
 * Deletes the datasets that the user picks in the catalog's dialog, and compares the desktop's
 * version with the one file geodatabases need. Each picked object is confirmed, taken out of the
 * document's maps and then deleted, in that order. A failure is noted by name and the loop goes
 * on, so one locked dataset does not hold up the others.
 */
#include "commands/geodatabase_commands.h"

#include <string>

#include "core/catalog_library.h"
#include "core/dataset_utils.h"
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// Personal geodatabases, every dataset, feature classes, tables, rasters.
const CLSID delete_filters[] = {
    com::guid_literal("{402A9393-E951-11D3-A682-0008C7D3AE8D}"),
    com::guid_literal("{9E14BC33-19F4-11D3-9F55-00C04F6BC69E}"),
    com::guid_literal("{9E14BC34-19F4-11D3-9F55-00C04F6BC69E}"),
    com::guid_literal("{9E14BC35-19F4-11D3-9F55-00C04F6BC69E}"),
    com::guid_literal("{B9EA9FD9-1AB7-11D3-9F55-00C04F6BC69E}"),
};

// A dataset is opened through its name, and a database gives its workspace. Any other object
// leaves the pointer null and the maps unchanged.
void remove_from_maps(IGxObject* object, IMxDocument* document)
{
    IUnknownPtr dataset;
    if (IGxDatasetPtr gx_dataset{object}) {
        if (IDatasetNamePtr name = gx_dataset->DatasetName())
            dataset = INamePtr(name)->Open();
    } else if (IGxDatabasePtr database{object}) {
        dataset = IUnknownPtr(database->Workspace());
    }
    if (dataset)
        utils::remove_dataset_from_maps(dataset, document);
}

}  // namespace

bool file_gdb_supported()
{
    // Preset so that a version that could not be read fails the comparison below.
    int major = -1;
    int minor = -1;
    utils::get_host_version(major, minor);
    // 9.1 gives false and 9.2 true; 10.0 passes on its major number alone.
    return major > 9 || (major == 9 && minor >= 2);
}

void delete_datasets(IApplication* application)
{
    IMxDocumentPtr document{application->Document()};
    IGxDialogPtr dialog = catalog_library::new_gx_dialog();
    IGxObjectFilterCollectionPtr filters{dialog};
    // The dialog's own filters go first, so that only the kinds listed above are offered.
    filters->RemoveAllFilters();
    // A filter that cannot be created is skipped, and the dialog opens with the rest.
    for (const CLSID& clsid : delete_filters)
        if (IGxObjectFilterPtr filter = catalog_library::new_gx_object_filter(clsid))
            filters->AddFilter(filter, false);
    dialog->put_Title(load_string(res::str::select_title_text));
    dialog->put_ButtonCaption(load_string(res::str::delete_button_text));
    dialog->put_AllowMultiSelect(true);
    IEnumGxObjectPtr selection;
    if (!dialog->DoModalOpen(application->hWnd(), &selection) || !selection)
        return;

    std::wstring failures;
    selection->Reset();
    while (IGxObjectPtr object = selection->Next()) {
        // Read before the deletion, because the failure list needs the name when the object may no
        // longer give it.
        const std::wstring name = object->FullName();
        try {
            // Refusing skips this object only, and it is not counted as a failure.
            if (message_box(format_string_1(res::str::confirm_text, name), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                continue;
            try {
                // Done before the deletion, so that the maps do not keep the dataset in use. A COM
                // error here is passed over, and the deletion is still tried.
                if (document)
                    remove_from_maps(object, document);
            } catch (const _com_error&) {
                // The deletion itself says whether it worked.
            }
            // An object without the editing interface raises an error, which the outer handler
            // turns into an entry in the failure list.
            IGxObjectEditPtr edit{object};
            if (!edit)
                _com_issue_errorex(E_NOINTERFACE, L"The object cannot be deleted.");
            edit->Delete();
        } catch (...) {
            failures += name + L"\n";
        }
    }
    if (!failures.empty())
        message_box(load_string(res::str::failures_text) + L"\n" + failures, MB_ICONEXCLAMATION);
}

}  // namespace velkor
