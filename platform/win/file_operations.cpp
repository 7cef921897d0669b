/*
 * Removes trees, renames without overwriting, flushes folders and reads at given offsets, directly
 * on system calls. remove_tree opens the top folder and passes its descriptor down:
 * remove_contents lists the names, and remove_entry deletes each relative to that descriptor,
 * recursing through open_subfolder, so the walk below the top does not resolve whole paths again.
 * Failures on the way down are not reported singly; they show when the final rmdir finds the
 * folder not empty. Both readers use pread, so the descriptor's own position neither matters nor
 * moves.
 */
#include "platform/win/file_operations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace win {

namespace {

constexpr int open_folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::vector<std::string> entry_names(int folder)
{
    std::vector<std::string> names;
    // closedir also closes the descriptor under the listing, so it gets a duplicate and `folder`
    // stays usable for the removals. The two share one read position, so a second listing of the
    // same descriptor would start at the end.
    const int copy = ::dup(folder);
    if (copy < 0)
        return names;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// Opens the folder `name` in `parent` without following a link, making it
// readable when it is not.
int open_subfolder(int parent, const char* name)
{
    int fd = ::openat(parent, name, open_folder_flags);
    if (fd < 0 && errno == EACCES && ::fchmodat(parent, name, 0700, AT_SYMLINK_NOFOLLOW) == 0)
        fd = ::openat(parent, name, open_folder_flags);
    return fd;
}

void remove_contents(int folder);

// Removes one entry, emptying it first if it is a folder. `made_writable` belongs to `folder` and
// is shared by its entries, so the permission change is tried at most once per folder.
void remove_entry(int folder, const std::string& name, bool& made_writable)
{
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    int flags = 0;
    if (S_ISDIR(info.st_mode)) {
        const int sub = open_subfolder(folder, name.c_str());
        if (sub >= 0) {
            remove_contents(sub);
            ::close(sub);
            flags = AT_REMOVEDIR;
        }
        // A folder that could not be opened as one (replaced by a link
        // meanwhile) is removed as a plain entry below, if at all.
    }
    if (::unlinkat(folder, name.c_str(), flags) == 0)
        return;
    // Deleting an entry needs write permission on the folder that holds it, not on the entry. The
    // owner's bits are added to the present mode, so 0555 becomes 0755, and the removal is tried
    // once more.
    if ((errno == EACCES || errno == EPERM) && !made_writable) {
        made_writable = true;
        struct stat self {};
        if (::fstat(folder, &self) == 0 && ::fchmod(folder, (self.st_mode & 07777) | 0700) == 0)
            ::unlinkat(folder, name.c_str(), flags);
    }
}

void remove_contents(int folder)
{
    bool made_writable = false;
    // The names are all collected before the first removal, as readdir does not promise what it
    // returns for entries that change while it runs.
    for (const auto& name : entry_names(folder))
        remove_entry(folder, name, made_writable);
}

}  // namespace

bool remove_tree(const std::filesystem::path& path) noexcept
{
    struct stat info {};
    // lstat sees a link itself, so a link to a folder is unlinked and its target keeps its
    // contents. A missing path returns false.
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0;
    int fd = ::open(path.c_str(), open_folder_flags);
    if (fd < 0 && errno == EACCES && ::fchmodat(AT_FDCWD, path.c_str(), 0700, AT_SYMLINK_NOFOLLOW) == 0)
        fd = ::open(path.c_str(), open_folder_flags);
    if (fd < 0)
        return ::unlink(path.c_str()) == 0;  // replaced by a link: remove the link only
    remove_contents(fd);
    ::close(fd);
    return ::rmdir(path.c_str()) == 0;
}

bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::error_code& error) noexcept
{
    error.clear();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these errors mean that the call or its flag is unsupported. An existing target gives
    // EEXIST, which goes to the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error.assign(errno, std::generic_category());
        return false;
    }
    // No atomic no-replace rename here: link() refuses an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    // Until this succeeds the file has both names. If the old one cannot be removed, the new one
    // is withdrawn; the error is stored first because that unlink may overwrite errno.
    if (::unlink(from.c_str()) != 0) {
        error.assign(errno, std::generic_category());
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

void rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    if (!rename_no_replace(from, to, error))
        throw std::filesystem::filesystem_error("cannot rename without replacing", from, to, error);
}

// Links are followed, so a link to a device counts as special; a missing path or a broken link
// does not.
bool is_special_file(const std::filesystem::path& path) noexcept
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool sync_folder(const std::filesystem::path& folder) noexcept
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // close stands first so that it runs even when fsync failed.
    return ::close(fd) == 0 && synced;
}

// False on an error or when the file ends early, in which case `into` may be partly filled. A size
// of 0 succeeds without reading.
bool read_exactly_at(int fd, void* into, std::size_t size, std::uint64_t at) noexcept
{
    auto* bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::optional<std::string> read_at_most(int fd, std::size_t limit)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        // The length collected so far is also the next file offset, so reading starts at 0 and
        // resumes correctly after a short read.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        // Too much text gives nothing rather than a cut-off text. With a limit of 4096, a file of
        // exactly 4096 bytes is returned, while one of 5000 passes the first full read and fails
        // when the next 904 bytes arrive.
        if (text.size() + static_cast<std::size_t>(got) > limit)
            return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace win
