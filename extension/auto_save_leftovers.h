#pragma once
// Buffers that a killed auto-save leaves in the document's folder: the save
// buffer "vkas<6 digits>.mxd" and the document writer's "vks<4 hex digits>.tmp".
#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

namespace velkor::auto_save {

// A live save touches its buffers within seconds; one untouched for this long
// belongs to no save that is still running, here or in another velkormap.
inline constexpr std::chrono::minutes buffer_stale_after{15};

// Whether `name` is exactly one of those buffers' names.
bool is_buffer_name(std::string_view name);

// Removes the buffers in `folder` that are regular files of this user, not
// changed for `stale_after` (a time in the future counts as recent). Returns
// the files removed; anything that cannot be read or removed is left alone.
std::vector<std::filesystem::path> remove_stale_buffers(const std::filesystem::path& folder,
                                                        std::chrono::seconds stale_after = buffer_stale_after);

}  // namespace velkor::auto_save
