#pragma once
// A folder that nothing but root can write into, and the means to make
// root's writes into it fail as a user's do.
#include <sys/fsuid.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace gp::test {

// The user that a test running as root writes as where a write must fail.
inline constexpr unsigned unprivileged_user = 65534;

// Mode 0555 while the object lives. For root, its parent, where the tests
// keep their inputs, and all in it but the folder itself go to the
// unprivileged user: a user's own data beside a folder the user cannot
// write into.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path path) : path_(std::move(path))
    {
        namespace fs = std::filesystem;
        fs::create_directories(path_);
        fs::permissions(path_,
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
        if (geteuid() != 0)
            return;
        hand_over(path_.parent_path());
        for (const auto& entry : fs::recursive_directory_iterator(path_.parent_path()))
            if (entry.path() != path_)
                hand_over(entry.path());
    }
    ~ReadOnlyFolder() { std::filesystem::permissions(path_, std::filesystem::perms::owner_all); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    static void hand_over(const std::filesystem::path& path)
    {
        if (lchown(path.c_str(), unprivileged_user, unprivileged_user) != 0)
            throw std::filesystem::filesystem_error("cannot hand over", path,
                                                    std::error_code(errno, std::generic_category()));
    }

    std::filesystem::path path_;
};

// While the object lives, a root process's calling thread reaches files as
// the unprivileged user: setfsuid drops the capabilities that pass over
// modes. The test process's own registry folder, and what it holds, is
// opened to that user while the object lives.
// Other users keep their own rights. Active tells whether the thread's
// writes are now a user's.
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess()
    {
        if (geteuid() != 0) {
            active_ = true;
            return;
        }
        if (const char* registry = std::getenv("VELKOR_REGISTRY_DIR")) {
            namespace fs = std::filesystem;
            open_to_user(registry);
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(registry, ignored))
                open_to_user(entry.path());
        }
        setfsgid(unprivileged_user);
        setfsuid(unprivileged_user);
        // Both calls return the previous identity: a second one tells
        // whether the first took effect.
        active_ = setfsuid(unprivileged_user) == static_cast<int>(unprivileged_user) &&
            setfsgid(unprivileged_user) == static_cast<int>(unprivileged_user);
    }
    ~UnprivilegedFileAccess()
    {
        if (geteuid() != 0)
            return;
        setfsuid(0);
        setfsgid(0);
        std::error_code ignored;
        for (const auto& [path, permissions] : opened_)
            std::filesystem::permissions(path, permissions, ignored);
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

    bool active() const { return active_; }

private:
    // Folders (the journals a run writes its records into) are opened to be
    // searched as well as written, files to be read and written; each gets
    // its own permissions back afterwards.
    void open_to_user(const std::filesystem::path& path)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error || (status.type() != fs::file_type::directory && status.type() != fs::file_type::regular))
            return;
        const fs::perms read_write = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
        fs::permissions(path, status.type() == fs::file_type::directory ? fs::perms::all : read_write, error);
        if (!error)
            opened_.emplace_back(path, status.permissions());
    }

    bool active_ = false;
    std::vector<std::pair<std::filesystem::path, std::filesystem::perms>> opened_;
};

}  // namespace gp::test
