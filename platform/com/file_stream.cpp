/*
 * Implements a stream directly on a POSIX file descriptor, with no buffer of its own. Open sets
 * the descriptor and the path; the other operations get the descriptor through open_descriptor,
 * which raises E_UNEXPECTED while no file is open. Read, Write and Seek share the kernel's file
 * offset, so each continues where the last one stopped. A failed system call ends in
 * raise_io_error, which turns errno into an error with an HRESULT, the path and the system's
 * reason.
 */
#include "platform/com/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"

namespace com {
namespace {

std::wstring system_reason(int error)
{
    const std::string text = std::strerror(error);
    // When the text does not convert, the number stands in for it, as in "error 5".
    return wide_from_utf8(text).value_or(L"error " + std::to_wstring(error));
}

[[noreturn]] void raise_io_error(HRESULT hr, const std::wstring& what, const std::wstring& path, int error)
{
    _com_issue_errorex(hr, what + L" '" + path + L"': " + system_reason(error));
}

}  // namespace

FileStream::~FileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileStream::Open(const std::wstring& path, esriFilePermission permission)
{
    if (permission != esriReadOnly && permission != esriReadWrite)
        _com_issue_errorex(E_INVALIDARG, L"Unknown file permission " + std::to_wstring(permission) + L".");
    // There is no O_TRUNC: an existing file keeps its contents, and writing starts over them at
    // offset 0.
    const int flags = permission == esriReadOnly ? O_RDONLY : O_RDWR | O_CREAT;
    const int fd = ::open(utf8_from_wide(path).c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Saved at once, since later calls may overwrite errno.
        const int error = errno;
        const HRESULT hr = error == ENOENT ? STG_E_FILENOTFOUND : error == EACCES ? STG_E_ACCESSDENIED : E_FAIL;
        raise_io_error(hr, L"Cannot open the file", path, error);
    }
    // The old file is closed only after the new one has opened, so a failed Open leaves the stream
    // on its previous file.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    path_ = path;
}

int FileStream::open_descriptor() const
{
    if (fd_ < 0)
        _com_issue_errorex(E_UNEXPECTED, L"The file stream is not open.");
    return fd_;
}

std::size_t FileStream::Read(void* buffer, std::size_t size)
{
    const int fd = open_descriptor();
    std::size_t done = 0;
    // read may return fewer bytes than asked for. The loop goes on until the buffer is full or the
    // file ends, so a short count means end of file.
    while (done < size) {
        const ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, size - done);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal interrupted the call before it moved any bytes; try again.
            if (errno == EINTR)
                continue;
            raise_io_error(STG_E_READFAULT, L"Cannot read the file", path_, errno);
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void FileStream::Write(const void* data, std::size_t size)
{
    const int fd = open_descriptor();
    std::size_t done = 0;
    // write may take only part of the data. When a later round fails, the bytes of earlier rounds
    // stay written.
    while (done < size) {
        const ssize_t put = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            raise_io_error(error == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT, L"Cannot write the file", path_,
                           error);
        }
        done += static_cast<std::size_t>(put);
    }
}

std::uint64_t FileStream::Seek(std::int64_t offset, STREAM_SEEK origin)
{
    // Any origin other than SET and CUR counts from the end.
    const int whence = origin == STREAM_SEEK_SET ? SEEK_SET : origin == STREAM_SEEK_CUR ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(open_descriptor(), offset, whence);
    if (position < 0) {
        const int error = errno;
        // lseek reports EINVAL for a target before the start of the file.
        raise_io_error(error == EINVAL ? STG_E_INVALIDFUNCTION : STG_E_SEEKERROR, L"Cannot seek in the file", path_,
                       error);
    }
    return static_cast<std::uint64_t>(position);
}

void FileStream::SetSize(std::uint64_t size)
{
    // The offset does not move, even when the file becomes shorter than it; added bytes read as
    // zeros.
    if (::ftruncate(open_descriptor(), static_cast<off_t>(size)) != 0)
        raise_io_error(STG_E_WRITEFAULT, L"Cannot resize the file", path_, errno);
}

STATSTG FileStream::Stat()
{
    // The word struct is needed because a function named stat exists too.
    struct stat info {};
    if (::fstat(open_descriptor(), &info) != 0)
        raise_io_error(STG_E_ACCESSDENIED, L"Cannot read the size of the file", path_, errno);
    return STATSTG{path_, static_cast<std::uint64_t>(info.st_size)};
}

void FileStream::Commit()
{
    if (::fsync(open_descriptor()) != 0)
        raise_io_error(STG_E_WRITEFAULT, L"Cannot flush the file", path_, errno);
}

}  // namespace com
