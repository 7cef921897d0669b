#pragma once
// A tool class published under its descriptor: name, caption and help id.
#include "core/resource_text.h"
#include "geoprocessing/gp_function_base.h"
#include "geoprocessing/gp_tool_descriptor.h"

template <class Tool, class Base>
class GpFunction : public Base {
public:
    using Base::Base;

    // "VelkorPro_" + the descriptor's name.
    std::wstring name() override { return std::wstring(L"VelkorPro_") + Tool::descriptor.name; }
    std::wstring display_name() override
    {
        return Tool::descriptor.display_id ? velkor::load_string(Tool::descriptor.display_id) : std::wstring();
    }
    long help_context() override { return static_cast<long>(Tool::descriptor.help_id); }
};

template <class Tool>
IGPFunctionPtr create_gp_tool(IGPFunctionFactory* factory)
{
    auto tool = com::make<GpFunctionCLASS<Tool>>();
    tool->set_factory(factory);
    return IGPFunctionPtr(tool);
}
