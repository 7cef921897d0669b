#pragma once
// A folder that nothing can write into, nor into the files already in it:
// mode 0555 (0444 for files), and, since modes do not stop root, the
// immutable attribute where the file system has it. Ready tells whether
// writing really fails; tests skip when it does not.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace gp::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path path) : path_(std::move(path))
    {
        std::filesystem::create_directories(path_);
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            if (entry.is_regular_file())
                files_.push_back(entry.path());
        for (const auto& file : files_) {
            std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
            if (geteuid() == 0)
                set_immutable(file, O_RDONLY, true);
        }
        std::filesystem::permissions(path_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                         std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        if (geteuid() == 0)
            set_immutable(path_, O_RDONLY | O_DIRECTORY, true);
        const std::filesystem::path probe = path_ / "probe";
        ready_ = !std::ofstream(probe).is_open();
        std::filesystem::remove(probe);
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() == 0)
            set_immutable(path_, O_RDONLY | O_DIRECTORY, false);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
        for (const auto& file : files_) {
            if (geteuid() == 0)
                set_immutable(file, O_RDONLY, false);
            std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return path_; }

private:
    static void set_immutable(const std::filesystem::path& path, int mode, bool on)
    {
        const int descriptor = open(path.c_str(), mode);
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
    std::vector<std::filesystem::path> files_;
    bool ready_ = false;
};

}  // namespace gp::test
