/*
 * Asks the system whether a place may be written before a write is tried, and words the messages
 * for places that may not.
 */
#include "platform/geodatabase/folder_access.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/com/path_text.h"

namespace gdb {

// Adding or removing an entry takes search permission on the folder as well as write permission,
// hence both bits.
bool folder_is_writable(const std::filesystem::path& folder)
{
    // The effective ids decide, as they do for the writes themselves.
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::optional<std::filesystem::path> unwritable_location(const std::filesystem::path& location)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path place = location.lexically_normal();
    // For /data/new/sub where only /data exists, this climbs two steps. A link whose target is
    // gone still counts as found, and the climb ends at the root or at an empty path.
    while (fs::symlink_status(place, error).type() == fs::file_type::not_found && place.has_relative_path())
        place = place.parent_path();
    if (fs::is_regular_file(place, error)) {
        if (faccessat(AT_FDCWD, place.c_str(), W_OK, AT_EACCESS) != 0)
            return place;
        // SQLite writes its journal beside the file.
        place = place.parent_path();
    }
    // A relative location of which no part exists ends as an empty path, and is reported as
    // writable without a check.
    if (place.empty() || folder_is_writable(place))
        return std::nullopt;
    return place;
}

std::wstring cannot_write_text(const std::filesystem::path& place)
{
    std::error_code error;
    const wchar_t* what = std::filesystem::is_regular_file(place, error) ? L"The file '" : L"The folder '";
    return what + com::path_text(place) + L"' cannot be written.";
}

std::wstring unwritable_folder_text(const std::filesystem::path& folder)
{
    return L"The folder '" + com::path_text(folder) +
        L"' could not be written (it is read-only, or its permissions were taken away)";
}

}  // namespace gdb
