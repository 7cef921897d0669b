#include "dialogs/surface_catalog.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/win/module.h"

namespace velkor::surface_dialogs {
namespace {

const CLSID grid_filter = com::guid_literal("{EFE67F44-B910-4086-81FF-922BF5AA40D9}");
const CLSID tiff_filter = com::guid_literal("{B4FF36A6-EE59-4F00-A1CD-D6BF3672432E}");
const CLSID imagine_filter = com::guid_literal("{F232200A-EA16-4E48-BC15-02FE24E5DC0F}");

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
    const auto path = win::module_folder(reinterpret_cast<const void*>(&catalog_save_raster)) / "libvelkor_platform_catalog.so";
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
    const catalog_entries& catalog = entries();
    IGxDialogPtr dialog = catalog.new_dialog();
    IGxObjectFilterCollectionPtr filters{dialog};
    filters->RemoveAllFilters();
    filters->AddFilter(catalog.new_filter(grid_filter).get(), request.default_type == 1);
    filters->AddFilter(catalog.new_filter(tiff_filter).get(), request.default_type == 2);
    filters->AddFilter(catalog.new_filter(imagine_filter).get(), request.default_type == 3);
    dialog->put_AllowMultiSelect(false);
    dialog->put_ButtonCaption(request.button_caption);
    dialog->put_Title(request.title);
    if (!dialog->DoModalSave(nullptr))
        return std::nullopt;
    IGxObjectPtr location = dialog->FinalLocation();
    if (!location)
        return std::nullopt;
    return chosen_raster{location->FullName(), dialog->Name(), extension_of(dialog->ObjectFilter().get())};
}

ISpatialReferencePtr edit_spatial_reference(ISpatialReference* spatial_reference)
{
    ISpatialReferenceDialogPtr dialog = entries().new_spatial_reference_dialog();
    return dialog->DoModalEdit(spatial_reference, false, false, false, false, false, nullptr);
}

}  // namespace velkor::surface_dialogs
