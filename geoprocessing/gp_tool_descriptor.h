#pragma once
// The record that names a tool and finds its texts, and the registry that
// maps each tool's full name to its descriptor and creator.
#include <map>
#include <string>
#include <utility>

#include "platform/geoprocessing/gp_function.h"

struct gp_tool_descriptor {
    const wchar_t* name;
    unsigned display_id;
    unsigned description_id;
    unsigned category_id;
    unsigned help_id;
};

using gp_tool_creator = IGPFunctionPtr (*)(IGPFunctionFactory* factory);

// Full name ("VelkorPro_" + name) to descriptor and creator, ordered by
// plain code-unit comparison.
using gp_tool_registry_map = std::map<std::wstring, std::pair<const gp_tool_descriptor*, gp_tool_creator>>;

gp_tool_registry_map& gp_tool_registry();
// A name registered already keeps its first entry.
void register_gp_tool(const gp_tool_descriptor& descriptor, gp_tool_creator creator);

struct gp_tool_registrar {
    gp_tool_registrar(const gp_tool_descriptor& descriptor, gp_tool_creator creator)
    {
        register_gp_tool(descriptor, creator);
    }
};

// A new tool object that holds the factory that made it.
template <class Tool>
IGPFunctionPtr create_gp_tool(IGPFunctionFactory* factory);
