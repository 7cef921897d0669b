#pragma once
// "velkorgp run TOOL [--overwrite] VALUE|keyword=VALUE ...".
#include <string>
#include <vector>

#include "platform/geoprocessing/geoprocessor.h"

namespace velkorgp {

int run_tool(const gp::Geoprocessor& geoprocessor, const std::wstring& name,
             const std::vector<std::wstring>& arguments);

}  // namespace velkorgp
