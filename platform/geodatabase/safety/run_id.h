#pragma once
// What a run makes beside a user's data (the new dataset before it takes
// its name, the old one set aside) carries a random run id in its name,
// which the run's record holds. A start deletes or renames only what
// carries the id of the record it acts on: no user is expected to choose
// such a name, so no record, planted or left, can reach a user's own data
// by a name alone.
#include <string>
#include <string_view>

namespace gdb {

// A fresh id: lower-case hexadecimal digits from the system's randomness.
std::string new_run_id();

// Whether `id` is one that new_run_id() could have made.
bool is_run_id(std::string_view id);

// `name`, the `role` of the object ("unfinished", "old") and the run id:
// "roads_unfinished_3f9a0c21d4e7b805".
std::wstring run_owned_name(const std::wstring& name, std::wstring_view role, const std::string& id);

}  // namespace gdb
