/*
 * Describes the table of function pointers that gives access to the catalog library, together with
 * the two names needed to load the library and find the function returning the table.
 */
#pragma once
// The catalog library's entry points for code that loads it at run time
// (core/catalog_library.h): one C function hands them all over as a table,
// whose member types both sides compile against.
#include <optional>
#include <string>
#include <vector>

#include "platform/catalog/file_dialog.h"
#include "platform/catalog/geodatabase_creation.h"
#include "platform/catalog/gx_catalog.h"
#include "platform/catalog/gx_commands.h"
#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/gx_object_filter.h"
#include "platform/catalog/gx_view.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/catalog/tab_divider.h"

// Several members pass C++ types such as std::wstring and std::vector by value, so both sides need
// the same compiler ABI and standard library. Calls go through member offsets: after adding,
// removing or reordering a member, rebuild both.
struct velkor_catalog_entries {
    IGxDialogPtr (*new_gx_dialog)();
    IGxCatalogPtr (*new_gx_catalog)();
    IGxViewPtr (*new_gx_view)(const CLSID& clsid, const catalog::gx_view_texts& texts);
    std::vector<catalog::gx_command> (*context_commands)(IGxCatalog* catalog, IApplication* application,
                                                         const std::vector<std::wstring>& captions);
    void (*host_window)(QWidget* window, QWidget* parent, const ui::pixel_rect* rect);
    ui::pixel_rect (*client_rect_of)(QWidget* window);
    void (*route_map_tools)(QWidget* view_window, IApplication* application);
    IGxObjectFilterPtr (*new_gx_object_filter)(const CLSID& clsid);
    ISpatialReferenceDialogPtr (*new_spatial_reference_dialog)();
    std::wstring (*create_geodatabase_interactively)(catalog::gx_kind kind, const std::wstring& title,
                                                     const std::wstring& refusal, const std::wstring& caption,
                                                     QWidget* owner);
    std::optional<std::wstring> (*choose_file)(const catalog::file_dialog_request& request, QWidget* owner);
    // The type comes from the function's own declaration, so the signature is not repeated here.
    // The operand of decltype is not evaluated, so including this header does not require linking
    // the function.
    decltype(&velkor_catalog_new_divider) new_divider;
    decltype(&velkor_catalog_place_divider) place_divider;
    decltype(&velkor_catalog_divider_top) divider_top;
};

inline constexpr const char* velkor_catalog_library = "libvelkor_platform_catalog.so";
// Must spell the function declared below exactly; it is looked up as text, so the compiler won't
// notice a rename.
inline constexpr const char* velkor_catalog_entries_name = "velkor_catalog_entries_table";

// Every member set; lives as long as the library.
extern "C" const velkor_catalog_entries* velkor_catalog_entries_table();
