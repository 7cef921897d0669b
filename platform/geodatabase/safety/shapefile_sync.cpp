#include "platform/geodatabase/safety/shapefile_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/win/file_descriptor.h"

namespace gdb {
namespace {

win::file_descriptor open_to_sync(const std::filesystem::path& file)
{
    return win::file_descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
}

// Queues the writes of the file's dirty pages without waiting for them.
void start_writing(int fd)
{
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

}  // namespace

void sync_shapefile_files(const std::filesystem::path& folder, const std::wstring& base_name)
{
    struct Opened {
        std::filesystem::path file;
        win::file_descriptor fd;
        int open_error = 0;
    };
    std::vector<Opened> files;
    // Every file's writes are queued before the first sync waits, so that
    // the disk takes them one after another without a pause between.
    for (std::filesystem::path& file : shapefile_own_files(folder, base_name)) {
        win::file_descriptor fd = open_to_sync(file);
        const int open_error = fd.get() < 0 ? errno : 0;
        if (fd.get() >= 0)
            start_writing(fd.get());
        files.push_back({std::move(file), std::move(fd), open_error});
    }
    for (const Opened& opened : files) {
        // Another user's file this one may not read was never written here.
        if (opened.open_error == EACCES || opened.open_error == EPERM)
            continue;
        errno = opened.open_error;
        if (opened.fd.get() < 0 || ::fsync(opened.fd.get()) != 0)
            raise(E_FAIL, L"Cannot write '" + com::path_text(opened.file) + L"' to the disk: " +
                              system_error_text(errno) + L".");
    }
}

void ShapefileWriteback::start(const std::filesystem::path& folder, const std::wstring& base_name)
{
    if (files_.empty())
        files_ = shapefile_own_files(folder, base_name);
    for (const std::filesystem::path& file : files_) {
        const win::file_descriptor fd = open_to_sync(file);
        if (fd.get() >= 0)
            start_writing(fd.get());
    }
}

void ShapefileWriteback::forget_files()
{
    files_.clear();
}

}  // namespace gdb
