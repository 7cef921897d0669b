#pragma once
// Finding a field by name the way every field set does it: case ignored,
// and a qualified "TABLE.FIELD" also matches FIELD.
#include <functional>
#include <string>

namespace gdb {

long find_field_index(long count, const std::function<std::wstring(long)>& name_of, const std::wstring& name);

}  // namespace gdb
