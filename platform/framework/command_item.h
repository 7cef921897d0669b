#pragma once
// An item of the application's bars as ICommandItem: what the application
// gives as its current tool.
#include <string>

#include "platform/framework/iapplication.h"

namespace framework {

// `command` may be null (the map window's own navigation tools).
ICommandItemPtr make_command_item(std::wstring name, std::wstring caption, IUnknownPtr command);

}  // namespace framework
