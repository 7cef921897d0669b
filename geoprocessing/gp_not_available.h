#pragma once
// Tools whose operation this build does not hold end their run with a clear
// error instead of doing nothing.
#include <string>

namespace gputils {

// Throws velkor::exception "<tool> is not available in this build."
[[noreturn]] void throw_not_available(const std::wstring& tool_name);

}  // namespace gputils
