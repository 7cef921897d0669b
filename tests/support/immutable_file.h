#pragma once
// A file made immutable for one scope (root on a file system that keeps the
// flag): the kernel then refuses every rename over it and every write to it,
// as a share would for a file another machine holds.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace velkor::test {

class ImmutableFile {
public:
    explicit ImmutableFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        applied_ = fd_ >= 0 && set(true);
    }
    ~ImmutableFile()
    {
        if (applied_)
            set(false);
        if (fd_ >= 0)
            ::close(fd_);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    // False where the flag cannot be set: a caller skips its check.
    bool applied() const { return applied_; }

private:
    bool set(bool on)
    {
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    int fd_;
    bool applied_ = false;
};

}  // namespace velkor::test
