#pragma once
// A POSIX file descriptor closed on scope exit.
#include <unistd.h>

#include <utility>

namespace win {

class file_descriptor {
public:
    explicit file_descriptor(int fd) noexcept : fd_(fd) {}
    ~file_descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    file_descriptor(file_descriptor&& other) noexcept : fd_(other.release()) {}
    file_descriptor& operator=(file_descriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    int get() const noexcept { return fd_; }
    // Hands the descriptor over; this object closes nothing afterwards.
    int release() noexcept { return std::exchange(fd_, -1); }
    // Takes `fd` in place of the one held, which is closed.
    void reset(int fd) noexcept
    {
        if (fd_ >= 0 && fd_ != fd)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

}  // namespace win
