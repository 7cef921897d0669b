#pragma once
// A folder that nothing can write into: mode 0555, and, since modes do not
// stop root, the immutable attribute where the file system has it. Ready
// tells whether writing really fails; tests skip when it does not.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace gp::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path path) : path_(std::move(path))
    {
        std::filesystem::create_directories(path_);
        std::filesystem::permissions(path_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                         std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        if (geteuid() == 0)
            set_immutable(true);
        const std::filesystem::path probe = path_ / "probe";
        ready_ = !std::ofstream(probe).is_open();
        std::filesystem::remove(probe);
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() == 0)
            set_immutable(false);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return path_; }

private:
    void set_immutable(bool on)
    {
        const int descriptor = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0)
            return;
        int flags = 0;
        if (ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        close(descriptor);
    }

    std::filesystem::path path_;
    bool ready_ = false;
};

}  // namespace gp::test
