/*
 * Ends a tool's run by throwing, with the tool's name opening the message.
 */
#include "geoprocessing/gp_not_available.h"

#include "core/exception.h"

namespace gputils {

void throw_not_available(const std::wstring& tool_name)
{
    throw velkor::exception(tool_name + L" is not available in this build.");
}

}  // namespace gputils
