#include "dialogs/catalog_pick.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/win/module.h"

namespace velkor {
namespace {

struct catalog_entries {
    IGxDialogPtr (*new_dialog)() = nullptr;
    IGxObjectFilterPtr (*new_filter)(const CLSID&) = nullptr;
    ISpatialReferenceDialogPtr (*new_spatial_reference_dialog)() = nullptr;
};

const catalog_entries& entries()
{
    static std::mutex mutex;
    static catalog_entries found;
    const std::lock_guard lock(mutex);
    if (found.new_dialog)
        return found;
    const auto path = win::module_folder(reinterpret_cast<const void*>(&catalog_open_dataset)) / "libvelkor_platform_catalog.so";
    // Kept loaded: the windows it makes live in Qt's state.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        throw std::runtime_error("The catalog library cannot be loaded: " + std::string(::dlerror()));
    found.new_dialog = reinterpret_cast<IGxDialogPtr (*)()>(::dlsym(handle, "_ZN7catalog13new_gx_dialogEv"));
    found.new_filter = reinterpret_cast<IGxObjectFilterPtr (*)(const CLSID&)>(::dlsym(handle, "_ZN7catalog20new_gx_object_filterERK4GUID"));
    found.new_spatial_reference_dialog =
        reinterpret_cast<ISpatialReferenceDialogPtr (*)()>(::dlsym(handle, "_ZN7catalog28new_spatial_reference_dialogEv"));
    if (!found.new_dialog || !found.new_filter || !found.new_spatial_reference_dialog) {
        found = {};
        throw std::runtime_error("The catalog library lacks its dialogs.");
    }
    return found;
}

}  // namespace

std::optional<std::wstring> catalog_open_dataset(const std::wstring& title, const std::wstring& button_caption,
                                                 const std::vector<CLSID>& filters)
{
    const catalog_entries& catalog = entries();
    IGxDialogPtr dialog = catalog.new_dialog();
    IGxObjectFilterCollectionPtr collection{dialog};
    collection->RemoveAllFilters();
    bool first = true;
    for (const CLSID& filter : filters) {
        if (IGxObjectFilterPtr made = catalog.new_filter(filter)) {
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
    ISpatialReferenceDialogPtr dialog = entries().new_spatial_reference_dialog();
    return dialog ? dialog->DoModalEdit(current, false, false, has_z, has_m, false, nullptr) : nullptr;
}

}  // namespace velkor
