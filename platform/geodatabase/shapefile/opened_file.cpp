/*
 * Opens a path once and answers every later read and size query from that descriptor. Reads use
 * pread, so they share no file position.
 */
#include "platform/geodatabase/shapefile/opened_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace gdb {

// O_NONBLOCK keeps the open itself from waiting on a pipe that has no writer; the type can be
// tested only once the descriptor exists.
OpenedFile::OpenedFile(std::filesystem::path path)
    : path_(std::move(path)), fd_(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
{
    // A pipe or device under a shapefile's name is no file to read by position.
    struct stat status {};
    if (is_open() && (::fstat(fd_.get(), &status) != 0 || !S_ISREG(status.st_mode)))
        fd_.reset(-1);
}

std::uint64_t OpenedFile::size() const
{
    struct stat status {};
    if (!is_open() || ::fstat(fd_.get(), &status) != 0 || status.st_size < 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t OpenedFile::read_some_at(std::uint64_t offset, unsigned char* into, std::size_t count) const
{
    std::size_t got = 0;
    // pread may return less than asked for, so it is repeated until `count` is reached, the file
    // ends or an error other than an interruption occurs.
    while (is_open() && got < count) {
        const ssize_t n = ::pread(fd_.get(), into + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool OpenedFile::read_at(std::uint64_t offset, unsigned char* into, std::size_t count) const
{
    return read_some_at(offset, into, count) == count;
}

}  // namespace gdb
