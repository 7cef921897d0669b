/*
 * Walks a record folder through one open descriptor: the names are listed and sorted first, then
 * each is picked by its ending, opened relative to the folder, locked, checked and read before the
 * visitor gets it. Making and rewriting go to new_record() and replace_record() with the one draft
 * ending that the walk also looks for. The lock a pass takes lives in the entry's descriptor, so
 * it ends with the visit unless the visitor takes the descriptor over.
 */
#include "platform/geodatabase/safety/record_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/geodatabase/safety/run_id.h"
#include "platform/win/file_operations.h"
#include "platform/win/registry_location.h"

namespace gdb {
namespace {

std::vector<std::string> names_in(int folder)
{
    std::vector<std::string> names;
    // closedir() also closes the descriptor it was given, so it gets a duplicate and the caller's
    // stays open for openat(). The two share one read position, hence the rewind.
    const int listed = ::dup(folder);
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool carries_run_id(std::string_view name, std::string_view run, std::string_view ending)
{
    // Every name ends with an empty string, so the form of `run` is tested before the name is.
    if (!is_run_id(run) || name.size() < run.size() + ending.size() || !name.ends_with(ending))
        return false;
    name.remove_suffix(ending.size());
    return name.ends_with(run);
}

RecordStore::RecordStore(std::string folder_name, std::vector<std::string> record_suffixes, std::size_t size_limit)
    : folder_name_(std::move(folder_name)), record_suffixes_(std::move(record_suffixes)), size_limit_(size_limit)
{
}

std::filesystem::path RecordStore::folder() const
{
    return win::registry_directory() / folder_name_;
}

NewRecord RecordStore::make(std::string_view record_suffix, const std::string& text) const
{
    return new_record(folder(), record_draft_suffix, record_suffix, text);
}

bool RecordStore::rewrite(int& fd, const std::filesystem::path& path, const std::string& text) const
{
    return replace_record(fd, path, record_draft_suffix, text);
}

void RecordStore::pass(const std::function<void(RecordEntry&)>& visit, bool drafts) const
{
    const std::filesystem::path path = folder();
    const win::file_descriptor folder_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_fd.get() < 0)
        return;
    const int folder = folder_fd.get();
    bool removed = false;
    // All names are read before the first visit, so entries removed on the way do not disturb the
    // listing.
    for (const std::string& name : names_in(folder)) {
        // Tested before the record suffixes, so a draft never reaches the visitor, whatever those
        // suffixes are.
        if (name.ends_with(record_draft_suffix)) {
            if (drafts)
                remove_dead_draft(folder, name);
            continue;
        }
        if (std::none_of(record_suffixes_.begin(), record_suffixes_.end(),
                         [&](const std::string& suffix) { return name.ends_with(suffix); }))
            continue;
        RecordEntry entry;
        entry.name = name;
        entry.path = path / name;
        // Refers to `folder` and `removed` of this very pass, so it must not be called once pass()
        // has returned. The name is copied.
        entry.remove = [&, name] {
            const bool gone = ::unlinkat(folder, name.c_str(), 0) == 0;
            removed |= gone;
            return gone;
        };
        // Never a link followed, nor a FIFO waited on.
        entry.fd.reset(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (entry.fd.get() < 0) {
            entry.error = errno;
            // Removed by its run meanwhile.
            if (entry.error == ENOENT)
                continue;
            // With O_NOFOLLOW, a link as the last part of the path makes openat() fail with ELOOP.
            entry.odd = entry.error == ELOOP ? RecordEntry::Odd::link : RecordEntry::Odd::unopenable;
            visit(entry);
            continue;
        }
        // Locked before anything of it is looked at: a run that lives may
        // still move on, and only a dead run's last text is acted on.
        entry.alive = ::flock(entry.fd.get(), LOCK_EX | LOCK_NB) != 0;
        struct stat status {};
        if (::fstat(entry.fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            entry.odd = RecordEntry::Odd::not_file;
            visit(entry);
            continue;
        }
        // A file of exactly `size_limit_` bytes is still read; one byte more is too large.
        if (static_cast<std::uintmax_t>(status.st_size) > size_limit_) {
            entry.odd = RecordEntry::Odd::too_large;
            visit(entry);
            continue;
        }
        // It lost its name between the opening and this check, so its text describes a record that
        // is no longer in the folder.
        if (status.st_nlink == 0)
            continue;
        entry.text = win::read_at_most(entry.fd.get(), size_limit_);
        visit(entry);
    }
    // One sync makes all removals by the visitor last, instead of one for each.
    if (removed)
        ::fsync(folder);
}

}  // namespace gdb
