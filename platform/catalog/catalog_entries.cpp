/*
 * Gathers the catalog functions in one table and returns its address through a function with C
 * linkage, so a single unmangled name is enough to reach them all.
 */
#include "platform/catalog/catalog_entries.h"

extern "C" const velkor_catalog_entries* velkor_catalog_entries_table()
{
    // Built on the first call and shared by later ones. The initialisers must follow the struct's
    // member order, and a member left out here would be null.
    static const velkor_catalog_entries table{
        .new_gx_dialog = &catalog::new_gx_dialog,
        .new_gx_catalog = &catalog::new_gx_catalog,
        .new_gx_view = &catalog::new_gx_view,
        .context_commands = &catalog::context_commands,
        .host_window = &catalog::host_window,
        .client_rect_of = &catalog::client_rect_of,
        .route_map_tools = &catalog::route_map_tools,
        .new_gx_object_filter = &catalog::new_gx_object_filter,
        .new_spatial_reference_dialog = &catalog::new_spatial_reference_dialog,
        .create_geodatabase_interactively = &catalog::create_geodatabase_interactively,
        .choose_file = &catalog::choose_file,
        .new_divider = &velkor_catalog_new_divider,
        .place_divider = &velkor_catalog_place_divider,
        .divider_top = &velkor_catalog_divider_top,
    };
    return &table;
}
