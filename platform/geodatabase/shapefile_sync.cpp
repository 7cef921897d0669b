/*
 * Forces the files listed by shapefile_own_files to the disk one at a time, passing over those it
 * has no permission to open and raising at the first other failure.
 */
#include "platform/geodatabase/shapefile_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/shapefile_members.h"
#include "platform/win/file_descriptor.h"

namespace gdb {

void sync_shapefile_files(const std::filesystem::path& folder, const std::wstring& base_name)
{
    for (const std::filesystem::path& file : shapefile_own_files(folder, base_name)) {
        // Read-only is enough: fsync acts on the file's data, whichever descriptor wrote it.
        win::file_descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        // Another user's file this one may not read was never written here.
        if (fd.get() < 0 && (errno == EACCES || errno == EPERM))
            continue;
        if (fd.get() < 0 || ::fsync(fd.get()) != 0)
            raise(E_FAIL, L"Cannot write '" + com::path_text(file) + L"' to the disk: " + system_error_text(errno) +
                              L".");
    }
}

}  // namespace gdb
