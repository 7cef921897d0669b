#pragma once
// "velkorgp list" and "velkorgp help TOOL".
#include <string>

#include "platform/geoprocessing/geoprocessor.h"

namespace velkorgp {

int list_tools(const gp::Geoprocessor& geoprocessor);
int describe_tool(const gp::Geoprocessor& geoprocessor, const std::wstring& name);

// The tool of that exact name; null after printing the nearest names.
IGPFunctionPtr find_tool(const gp::Geoprocessor& geoprocessor, const std::wstring& name);

}  // namespace velkorgp
