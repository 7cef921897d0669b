#include "platform/geodatabase/safety/replacement_in_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "platform/geodatabase/safety/replacement_notes.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;
using Stage = ReplacementState::Stage;

// made_changed: a file the run made, written to since it last recorded it
// (the files it wrote under its unfinished name, once they had the name).
enum class Owner { made, made_changed, old, other };

struct Found {
    fs::path path;
    std::wstring extension;
    Owner owner;
};

bool recorded(const std::vector<RecordedFile>& files, const std::wstring& extension, const win::file_identity& now,
              bool (*same)(const win::file_identity&, const win::file_identity&) noexcept)
{
    for (const auto& file : files)
        if (file.extension == extension && same(file.identity, now))
            return true;
    return false;
}

// The old files were not written to since they were recorded. The new
// ones were, until the run noted them closed as they took the name: from
// then on, a file that differs was changed by someone else.
Owner owner_of(const ReplacementState& pending, const std::wstring& extension, const fs::path& path,
               bool made_noted_last)
{
    const auto now = win::regular_file_identity(path);
    if (!now)
        return Owner::other;
    if (recorded(pending.made, extension, *now, win::same_file))
        return !made_noted_last || recorded(pending.made, extension, *now, win::same_unchanged_file)
            ? Owner::made
            : Owner::made_changed;
    if (recorded(pending.old, extension, *now, win::same_unchanged_file))
        return Owner::old;
    return Owner::other;
}

std::vector<Found> found_under(const ReplacementState& pending, const std::wstring& base_name)
{
    std::vector<Found> found;
    if (base_name.empty())
        return found;
    // Where a run wrote under the name itself (in a folder being edited),
    // or was killed before it noted its files closed, it may have written
    // them since.
    const bool made_noted_last = base_name == pending.name && pending.made_final;
    for (const auto& path : shapefile_own_files(pending.workspace, base_name)) {
        std::wstring extension = com::path_text(path.filename()).substr(base_name.size());
        const Owner owner = owner_of(pending, extension, path, made_noted_last);
        found.push_back({path, std::move(extension), owner});
    }
    return found;
}

// The files under the unfinished name and the driver's packed copies of
// them: that name carries the record's run id, so all of them are the
// run's, recorded or not (a kill before the run could record them).
std::vector<Found> found_unfinished(const ReplacementState& pending)
{
    auto found = found_under(pending, pending.unfinished);
    auto packed = found_under(pending, pending.unfinished.empty() ? std::wstring() : pending.unfinished + L"_packed");
    found.insert(found.end(), packed.begin(), packed.end());
    for (auto& file : found)
        file.owner = Owner::made;
    return found;
}

// The names of the files of `aside` that keep it from being put back or
// deleted whole: one that is not the old file as recorded and, when it is
// to take the name back, an old file missing from both names or a file in
// the way that is not the run's (the deletion of a set-aside dataset may
// have been cut short: its missing files are gone already). Empty when
// every member matches.
std::wstring what_differs(const ReplacementState& pending, const std::vector<Found>& aside,
                          const std::vector<Found>& named, bool taking_name)
{
    std::wstring names;
    const auto add = [&](const std::wstring& name) { names += (names.empty() ? L"'" : L", '") + name + L"'"; };
    for (const auto& file : aside)
        if (file.owner != Owner::old)
            add(com::path_text(file.path.filename()));
    for (const auto& old : pending.old) {
        if (!taking_name)
            break;
        const auto matches = [&](const Found& file) { return file.owner == Owner::old && file.extension == old.extension; };
        if (std::none_of(aside.begin(), aside.end(), matches) && std::none_of(named.begin(), named.end(), matches))
            add(pending.aside + old.extension);
    }
    if (taking_name)
        for (const auto& file : named)
            if (file.owner == Owner::other && std::any_of(aside.begin(), aside.end(), [&](const Found& moved) {
                    return moved.extension == file.extension;
                }))
                add(com::path_text(file.path.filename()));
    return names;
}

// The names of the files of that owner, quoted and joined.
std::wstring names_of(const std::vector<Found>& files, Owner owner)
{
    std::wstring names;
    for (const auto& file : files)
        if (file.owner == owner)
            names += (names.empty() ? L"'" : L", '") + com::path_text(file.path.filename()) + L"'";
    return names;
}

bool has(const std::vector<Found>& files, Owner owner, const std::wstring& extension)
{
    return std::any_of(files.begin(), files.end(),
                       [&](const Found& file) { return file.owner == owner && file.extension == extension; });
}

// Some file of the old dataset is neither set aside nor under the name as
// it was recorded.
bool old_lost(const ReplacementState& pending, const std::vector<Found>& aside, const std::vector<Found>& named)
{
    return std::any_of(pending.old.begin(), pending.old.end(), [&](const RecordedFile& old) {
        return !has(aside, Owner::old, old.extension) && !has(named, Owner::old, old.extension);
    });
}


// Deletes and renames, telling what failed; files in the way are named
// once at the end.
class FolderRepair {
public:
    FolderRepair(const ReplacementState& pending, std::vector<std::wstring>& notes) : pending_(pending), notes_(notes)
    {
    }

    bool remove(const Found& file)
    {
        if (::unlink(file.path.c_str()) == 0 || errno == ENOENT)
            return true;
        notes_.push_back(L"'" + com::path_text(file.path) +
                         L"', left by a run that did not finish, cannot be deleted: " + com::system_error_text(errno));
        done_ = false;
        return false;
    }

    bool move(const Found& file, const std::wstring& base_name)
    {
        const fs::path target = pending_.workspace / com::to_path(base_name + file.extension);
        std::error_code error;
        if (win::rename_no_replace(file.path, target, error))
            return true;
        // A file in the way is the user's: the record stays, so that a later
        // start can still put this one back.
        notes_.push_back(
            L"'" + com::path_text(file.path) + L"' cannot take back the name '" + com::path_text(target.filename()) +
            L"' after a run that did not finish: " +
            (error == std::errc::file_exists ? L"another file has that name" : com::system_error_text(error.value())));
        done_ = false;
        return false;
    }

    void leave(const Found& file) { left_.push_back(file.path); }

    // What the record names stays as it is for a later look: the record too.
    void keep() { done_ = false; }

    // Deletes the files of the owner and leaves the others; true when any
    // was deleted.
    bool remove_all(const std::vector<Found>& files, Owner owner)
    {
        bool removed = false;
        for (const auto& file : files) {
            if (file.owner == owner)
                removed |= remove(file);
            else
                leave(file);
        }
        return removed;
    }

    // True when every delete and rename went through.
    bool end()
    {
        if (!left_.empty()) {
            std::wstring names;
            for (const auto& path : left_)
                names += (names.empty() ? L"'" : L", '") + com::path_text(path.filename()) + L"'";
            notes_.push_back(left_alone_text(pending_, names));
        }
        return done_;
    }

private:
    const ReplacementState& pending_;
    std::vector<std::wstring>& notes_;
    std::vector<fs::path> left_;
    bool done_ = true;
};

// The new dataset takes the name whole: the new files still under the
// unfinished name take it, and an old file under the name they need moves
// aside first. False, touching nothing, when a recorded new file is missing
// or a file that is not the run's is in the way.
bool finish_new(const ReplacementState& pending, const std::vector<Found>& unfinished, const std::vector<Found>& named,
                FolderRepair& repair)
{
    for (const auto& made : pending.made) {
        const bool found = has(named, Owner::made, made.extension) ||
            std::any_of(unfinished.begin(), unfinished.end(), [&](const Found& file) {
                const auto now = win::regular_file_identity(file.path);
                return file.extension == made.extension && now && win::same_file(made.identity, *now);
            });
        if (!found)
            return false;
    }
    std::vector<const Found*> stepping_aside;
    for (const auto& file : unfinished)
        for (const auto& there : named) {
            if (there.extension != file.extension)
                continue;
            std::error_code error;
            if (there.owner != Owner::old ||
                fs::exists(fs::symlink_status(pending.workspace / com::to_path(pending.aside + there.extension), error)))
                return false;
            stepping_aside.push_back(&there);
        }
    bool moved = true;
    for (const Found* file : stepping_aside)
        moved = moved && repair.move(*file, pending.aside);
    for (const auto& file : unfinished)
        moved = moved && repair.move(file, pending.name);
    return moved;
}

}  // namespace

std::vector<RecordedFile> shapefile_identities(const fs::path& folder, const std::wstring& base_name)
{
    std::vector<RecordedFile> files;
    if (base_name.empty())
        return files;
    for (const auto& path : shapefile_own_files(folder, base_name))
        if (const auto identity = win::regular_file_identity(path))
            files.push_back({com::path_text(path.filename()).substr(base_name.size()), *identity});
    return files;
}

bool finish_in_folder(const ReplacementState& pending, std::vector<std::wstring>& notes)
{
    const auto unfinished = found_unfinished(pending);
    const auto named = found_under(pending, pending.name);
    const auto aside = found_under(pending, pending.aside);
    FolderRepair repair(pending, notes);
    bool new_deleted = false, old_deleted = false;
    std::size_t old_aside = 0, moved = 0;
    switch (pending.stage) {
    case Stage::writing: new_deleted = repair.remove_all(unfinished, Owner::made); break;
    case Stage::swapping: {
        // The new dataset had its name and was changed since the kill: it
        // is someone's data now, and nothing of the run's is touched.
        if (const std::wstring changed = names_of(named, Owner::made_changed); !changed.empty()) {
            notes.push_back(changed_since_text(pending, changed));
            break;
        }
        // The old dataset cannot come back whole (its set-aside files were
        // deleted or changed): the new one, all written, takes the name.
        if (!pending.unfinished.empty() && old_lost(pending, aside, named)) {
            if (finish_new(pending, unfinished, named, repair)) {
                notes.push_back(new_kept_text(pending));
            } else {
                notes.push_back(neither_whole_text(pending));
                repair.keep();
            }
            break;
        }
        const std::wstring differs = what_differs(pending, aside, named, true);
        if (!differs.empty() && !aside.empty()) {
            notes.push_back(differs_text(pending, differs));
            repair.keep();
            break;
        }
        // The new files go wherever the rename left them: under the run's
        // own name all of them, under the user's name only those recorded.
        // The old ones still under the name stay; those set aside take it
        // back.
        for (const auto* files : {&unfinished, &named})
            for (const auto& file : *files) {
                if (file.owner == Owner::made)
                    new_deleted |= repair.remove(file);
                else if (files == &unfinished || file.owner != Owner::old)
                    repair.leave(file);
            }
        for (const auto& file : aside) {
            ++old_aside;
            moved += repair.move(file, pending.name) ? 1 : 0;
        }
        break;
    }
    case Stage::standing: {
        // The old dataset goes whole or not at all.
        const std::wstring differs = what_differs(pending, aside, named, false);
        if (!differs.empty() && !aside.empty()) {
            notes.push_back(differs_text(pending, differs));
            repair.keep();
            break;
        }
        old_deleted = repair.remove_all(aside, Owner::old);
        break;
    }
    case Stage::finished: break;
    }
    const bool done = repair.end();
    // Put back only when every old file took its name back; while any stays
    // aside, the notes of what failed tell where.
    if (old_aside > 0) {
        if (moved == old_aside)
            notes.push_back(put_back_text(pending));
    } else if (new_deleted && pending.stage == Stage::swapping && pending.old.empty())
        notes.push_back(new_deleted_text(pending, pending.name));
    else if (new_deleted && pending.stage == Stage::swapping)
        notes.push_back(as_it_was_text(pending));
    else if (new_deleted)
        notes.push_back(named.empty() ? new_deleted_text(pending, pending.unfinished)
                                      : unfinished_deleted_text(pending));
    if (old_deleted)
        notes.push_back(aside_deleted_text(pending));
    return done;
}

bool move_back_in_folder(const ReplacementState& pending, CutShortRename rename, std::vector<std::wstring>& notes)
{
    FolderRepair repair(pending, notes);
    bool all_back = true;
    if (rename == CutShortRename::take_name && !pending.unfinished.empty())
        for (const auto& file : found_under(pending, pending.name))
            if (file.owner == Owner::made)
                all_back &= repair.move(file, pending.unfinished);
    if (rename == CutShortRename::set_aside)
        for (const auto& file : found_under(pending, pending.aside))
            if (file.owner == Owner::old)
                all_back &= repair.move(file, pending.name);
    return repair.end() && all_back;
}

}  // namespace gdb
