#include "core/catalog_library.h"

#include <mutex>
#include <stdexcept>

#include <dlfcn.h>

#include "platform/win/module.h"

namespace velkor::catalog_library {

namespace {

struct entries {
    IGxDialogPtr (*new_dialog)() = nullptr;
    IGxCatalogPtr (*new_catalog)() = nullptr;
    IGxViewPtr (*new_view)(const CLSID&) = nullptr;
    std::vector<catalog::gx_command> (*context_commands)(IGxCatalog*, IApplication*, const std::vector<std::wstring>&) = nullptr;
    void (*host_window)(QWidget*, QWidget*, const ui::pixel_rect*) = nullptr;
    ui::pixel_rect (*client_rect_of)(QWidget*) = nullptr;
    IGxObjectFilterPtr (*new_filter)(const CLSID&) = nullptr;
    ISpatialReferenceDialogPtr (*new_spatial_reference_dialog)() = nullptr;
    std::wstring (*create_geodatabase)(catalog::gx_kind, const std::wstring&, const std::wstring&, const std::wstring&,
                                       QWidget*) = nullptr;
    decltype(&velkor_catalog_new_divider) new_divider = nullptr;
    decltype(&velkor_catalog_place_divider) place_divider = nullptr;
    decltype(&velkor_catalog_divider_top) divider_top = nullptr;
};

const entries& loaded()
{
    static std::mutex mutex;
    static entries found;
    const std::lock_guard lock(mutex);
    if (found.new_dialog)
        return found;
    const auto path = win::module_folder(reinterpret_cast<const void*>(&loaded)) / "libvelkor_platform_catalog.so";
    // Kept loaded: the windows it makes live in Qt's state.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        throw std::runtime_error("The catalog library cannot be loaded: " + std::string(::dlerror()));
    // By their C++ symbol names.
    found.new_dialog = reinterpret_cast<decltype(found.new_dialog)>(::dlsym(handle, "_ZN7catalog13new_gx_dialogEv"));
    found.new_catalog = reinterpret_cast<decltype(found.new_catalog)>(::dlsym(handle, "_ZN7catalog14new_gx_catalogEv"));
    found.new_view = reinterpret_cast<decltype(found.new_view)>(::dlsym(handle, "_ZN7catalog11new_gx_viewERK4GUID"));
    found.context_commands = reinterpret_cast<decltype(found.context_commands)>(::dlsym(
        handle, "_ZN7catalog16context_commandsEP10IGxCatalogP12IApplicationRKSt6vectorINSt7__cxx1112basic_stringIwSt11char_"
                "traitsIwESaIwEEESaISA_EE"));
    found.host_window =
        reinterpret_cast<decltype(found.host_window)>(::dlsym(handle, "_ZN7catalog11host_windowEP7QWidgetS1_PKN2ui10pixel_rectE"));
    found.client_rect_of = reinterpret_cast<decltype(found.client_rect_of)>(::dlsym(handle, "_ZN7catalog14client_rect_ofEP7QWidget"));
    found.new_filter = reinterpret_cast<decltype(found.new_filter)>(::dlsym(handle, "_ZN7catalog20new_gx_object_filterERK4GUID"));
    found.new_spatial_reference_dialog = reinterpret_cast<decltype(found.new_spatial_reference_dialog)>(
        ::dlsym(handle, "_ZN7catalog28new_spatial_reference_dialogEv"));
    found.create_geodatabase = reinterpret_cast<decltype(found.create_geodatabase)>(::dlsym(
        handle, "_ZN7catalog32create_geodatabase_interactivelyENS_7gx_kindERKNSt7__cxx1112basic_stringIwSt11char_"
                "traitsIwESaIwEEES8_S8_P7QWidget"));
    found.new_divider = reinterpret_cast<decltype(found.new_divider)>(::dlsym(handle, "velkor_catalog_new_divider"));
    found.place_divider = reinterpret_cast<decltype(found.place_divider)>(::dlsym(handle, "velkor_catalog_place_divider"));
    found.divider_top = reinterpret_cast<decltype(found.divider_top)>(::dlsym(handle, "velkor_catalog_divider_top"));
    if (!found.new_dialog || !found.new_catalog || !found.new_view || !found.context_commands || !found.host_window ||
        !found.client_rect_of || !found.new_filter || !found.new_spatial_reference_dialog || !found.create_geodatabase ||
        !found.new_divider || !found.place_divider || !found.divider_top) {
        found = {};
        throw std::runtime_error("The catalog library lacks its dialogs.");
    }
    return found;
}

}  // namespace

void load()
{
    loaded();
}

IGxDialogPtr new_gx_dialog()
{
    return loaded().new_dialog();
}

IGxCatalogPtr new_gx_catalog()
{
    return loaded().new_catalog();
}

IGxViewPtr new_gx_view(const CLSID& clsid)
{
    return loaded().new_view(clsid);
}

std::vector<catalog::gx_command> context_commands(IGxCatalog* catalog, IApplication* application, const std::vector<std::wstring>& captions)
{
    return loaded().context_commands(catalog, application, captions);
}

void host_window(QWidget* window, QWidget* parent, const ui::pixel_rect* rect)
{
    loaded().host_window(window, parent, rect);
}

ui::pixel_rect client_rect_of(QWidget* window)
{
    return loaded().client_rect_of(window);
}

IGxObjectFilterPtr new_gx_object_filter(const CLSID& clsid)
{
    return loaded().new_filter(clsid);
}

ISpatialReferenceDialogPtr new_spatial_reference_dialog()
{
    return loaded().new_spatial_reference_dialog();
}

std::wstring create_geodatabase_interactively(catalog::gx_kind kind, const std::wstring& title,
                                              const std::wstring& refusal, const std::wstring& caption, QWidget* owner)
{
    return loaded().create_geodatabase(kind, title, refusal, caption, owner);
}

QWidget* new_tab_divider(QWidget* parent, int id, int band, velkor_divider_moved moved, void* context)
{
    return loaded().new_divider(parent, id, band, moved, context);
}

void place_tab_divider(QWidget* divider, int left, int top, int width, int low, int high)
{
    loaded().place_divider(divider, left, top, width, low, high);
}

int tab_divider_top(const QWidget* divider)
{
    return loaded().divider_top(divider);
}

}  // namespace velkor::catalog_library
