/*
 * Runs the catalog's save dialog and returns the chosen place, the name and a storage number. The
 * catalog library is opened at run time on the first request, and its two factory functions are
 * kept in one static record for later ones. Each request makes a new dialog, gives it filters and
 * texts, runs it modally and reads the result only after it was accepted.
 */
#include "core/catalog_save_dialog.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/catalog/gx_dialog.h"
#include "platform/geodatabase/table.h"
#include "platform/win/module.h"

namespace velkor {
namespace {

// The filters "Select File" offers, by the catalog's class ids.
const CLSID tables_filter = com::guid_literal("{9E14BC35-19F4-11D3-9F55-00C04F6BC69E}");
const CLSID shapefile_filter = com::guid_literal("{90E9D96D-E647-11D3-A682-0008C7D3AE8D}");
const CLSID gdb_feature_class_filter = com::guid_literal("{402A9394-E951-11D3-A682-0008C7D3AE8D}");

struct catalog_entries {
    IGxDialogPtr (*new_dialog)() = nullptr;
    IGxObjectFilterPtr (*new_filter)(const CLSID&) = nullptr;
};

const catalog_entries& entries()
{
    static std::mutex mutex;
    static catalog_entries found;
    // Held for the whole lookup, so two threads cannot fill the record at once. Callers read the
    // returned reference without the lock, which works because a completely filled record is not
    // changed again.
    const std::lock_guard lock(mutex);
    if (found.new_dialog)
        return found;
    const auto path = win::module_folder(reinterpret_cast<const void*>(&catalog_save_output)) / "libvelkor_platform_catalog.so";
    // Kept loaded: the windows it makes live in Qt's state.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        throw std::runtime_error("The catalog library cannot be loaded: " + std::string(::dlerror()));
    // The catalog's two factory functions, by their C++ symbol names.
    found.new_dialog = reinterpret_cast<IGxDialogPtr (*)()>(::dlsym(handle, "_ZN7catalog13new_gx_dialogEv"));
    // The mangled name encodes namespace, function name and parameter types. If one of these
    // changes in the library, dlsym gives null and the test below raises; a changed return type
    // would go unnoticed.
    found.new_filter = reinterpret_cast<IGxObjectFilterPtr (*)(const CLSID&)>(::dlsym(handle, "_ZN7catalog20new_gx_object_filterERK4GUID"));
    if (!found.new_dialog || !found.new_filter) {
        // new_dialog alone marks the record as filled. Left set beside a null new_filter, it would
        // pass the early return on the next call.
        found = {};
        throw std::runtime_error("The catalog library lacks its dialog.");
    }
    return found;
}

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
    const catalog_entries& catalog = entries();
    IGxDialogPtr dialog = catalog.new_dialog();
    IGxObjectFilterCollectionPtr filters{dialog};
    filters->RemoveAllFilters();
    if (request.tables) {
        filters->AddFilter(catalog.new_filter(tables_filter).get(), true);
    } else {
        // With default_kind 1 this filter gets true, with 2 the next one does; another value
        // passes false for both.
        filters->AddFilter(catalog.new_filter(shapefile_filter).get(), request.default_kind == 1);
        filters->AddFilter(catalog.new_filter(gdb_feature_class_filter).get(), request.default_kind == 2);
    }
    dialog->put_AllowMultiSelect(false);
    dialog->put_ButtonCaption(request.button_caption);
    dialog->put_Title(request.title);
    if (!dialog->DoModalSave(nullptr))
        return std::nullopt;
    // An accepted dialog without a location is answered like a cancelled one.
    IGxObjectPtr location = dialog->FinalLocation();
    if (!location)
        return std::nullopt;
    return chosen_output{location->FullName(), dialog->Name(), storage_kind_of(location->Entry().kind)};
}

}  // namespace velkor
