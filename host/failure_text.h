#pragma once
// The words for an exception that reached a program's outermost handler,
// whatever its type.
#include <exception>
#include <string>

namespace velkorhost {

// The exception's own description; a fixed text for one without any.
std::wstring failure_text(const std::exception_ptr& failure);

}  // namespace velkorhost
