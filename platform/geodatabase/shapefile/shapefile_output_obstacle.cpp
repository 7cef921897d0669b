/*
 * Looks at each file that belongs to a shapefile name and turns the first one that cannot be
 * written over into a sentence for the user, so an empty result means that nothing was found in
 * the way.
 */
#include "platform/geodatabase/shapefile/shapefile_output_obstacle.h"

#include <unistd.h>

#include <system_error>

#include "platform/com/path_text.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// What the entry is when a shapefile may not be written over it.
const wchar_t* obstacle_kind(const fs::path& file)
{
    std::error_code error;
    // symlink_status does not follow a link, so a link counts as one even when it points to a
    // plain writable file.
    switch (fs::symlink_status(file, error).type()) {
    case fs::file_type::regular:
        return ::access(file.c_str(), W_OK) == 0 ? nullptr : L"a read-only file";
    case fs::file_type::not_found:
        return nullptr;
    case fs::file_type::symlink:
        return L"a link";
    case fs::file_type::fifo:
        return L"a pipe (FIFO)";
    case fs::file_type::directory:
        return L"a folder";
    default:
        return L"a device or socket";
    }
}

}  // namespace

std::wstring shapefile_output_obstacle(const fs::path& folder, const std::wstring& base_name)
{
    for (const fs::path& file : shapefile_member_files(folder, base_name))
        if (const wchar_t* kind = obstacle_kind(file))
            return L"The output '" + com::path_text(file) + L"' is " + kind + L", which a tool does not write over.";
    return {};
}

}  // namespace gdb
