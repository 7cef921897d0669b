#pragma once
// Where the engine's texts, dialog templates and pictures come from: the resource
// library the core library hands over (tsl_SetResourceHangle), else the
// table built into the engine itself.
#include <initializer_list>
#include <string>
#include <string_view>

namespace lx {

// Takes the tables of a loaded resource library (a dlopen handle); null, or a
// library without the tables, goes back to the engine's own.
void set_resource_module(void* module);
// True while the tables come from a handed-over library.
bool uses_resource_module();

// The text with that id; "" when there is none.
std::wstring load_string(unsigned id);
// The text with that id, its "%1", "%2", ... replaced by the arguments in order.
std::wstring format_string(unsigned id, std::initializer_list<std::wstring> arguments);
// The text before the first "\n" (the status-bar prompt) and after it (the tool tip).
std::wstring prompt_of(unsigned id);
std::wstring tooltip_of(unsigned id);
// The resource-script text of the dialog template; "" when there is none.
std::string dialog_script(unsigned id);
// The SVG document of the picture with that bitmap id; "" when there is none.
std::string_view picture(unsigned id);

}  // namespace lx
