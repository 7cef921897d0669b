#pragma once
// Whether this process has used up the files it may hold open: a dataset
// that cannot be opened then failed for that, not for what its files hold.
#include <optional>
#include <string>

namespace gdb {

// Why, naming "too many open files", when fewer descriptors are free than
// opening one more dataset takes; none otherwise.
std::optional<std::wstring> open_file_limit_reached();

}  // namespace gdb
