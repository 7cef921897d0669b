#pragma once
// What this process holds of a folder's files, to see scratch files come
// and go.
#include <filesystem>

namespace velkor::test {

// Whether this process holds a file of `folder` open.
bool holds_file_in(const std::filesystem::path& folder);

// Whether this process maps a file of `folder`.
bool maps_file_in(const std::filesystem::path& folder);

}  // namespace velkor::test
