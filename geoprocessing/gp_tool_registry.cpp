/*
 * Holds the one tool map of the process and adds entries to it under prefixed names.
 */
#include "geoprocessing/gp_tool_descriptor.h"

gp_tool_registry_map& gp_tool_registry()
{
    // Built on first use, so registrars in other files can call in during static initialisation in
    // any order.
    static gp_tool_registry_map registry;
    return registry;
}

void register_gp_tool(const gp_tool_descriptor& descriptor, gp_tool_creator creator)
{
    // The map stores the descriptor's address, so the descriptor must outlive the registry's use.
    gp_tool_registry().emplace(std::wstring(L"VelkorPro_") + descriptor.name, std::make_pair(&descriptor, creator));
}
