#include "platform/geodatabase/folder_access.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/com/path_text.h"

namespace gdb {

bool folder_is_writable(const std::filesystem::path& folder)
{
    // The effective ids decide, as they do for the writes themselves.
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::wstring unwritable_folder_text(const std::filesystem::path& folder)
{
    return L"The folder '" + com::path_text(folder) +
           L"' could not be written (it is read-only, or its permissions were taken away)";
}

}  // namespace gdb
