#pragma once
// The SubFields list of filters.
#include <string>

namespace gdb {

// Adds a field to a comma-separated list; "*" (all fields) stays "*" until
// a first explicit field replaces it. Names already listed are not repeated.
std::wstring add_sub_field(const std::wstring& list, const std::wstring& field);

}  // namespace gdb
