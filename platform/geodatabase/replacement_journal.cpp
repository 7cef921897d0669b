/*
 * Keeps a record on disk of a dataset replacement while it runs, and uses the records of runs that
 * died to undo or finish their work. ReplacementRecord holds a locked file and rewrites it at the
 * steps write_under, set_aside and stand, taken in that order. The lock tells a living run from a
 * dead one: finish_records leaves a record whose lock is held and hands the others, parsed again
 * under the lock, to finish. There the recorded stage decides between removing the unfinished
 * data, putting the old dataset back and deleting the old one.
 */
#include "platform/geodatabase/replacement_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/record_lines.h"
#include "platform/geodatabase/shapefile_members.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"
#include "platform/win/registry_location.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view record_suffix = ".replacement";
// A record being made; it describes no change yet.
constexpr std::string_view draft_suffix = ".draft";

fs::path journal_folder()
{
    return win::registry_directory() / "replacements";
}

std::string system_text(int error)
{
    return std::generic_category().message(error);
}

[[noreturn]] void raise_journal_failure(const fs::path& path, int error)
{
    raise(E_FAIL,
          L"Cannot record the replacement in '" + com::path_text(path) + L"': " +
              com::wide_from_utf8_replacing(system_text(error)));
}

// Indexed by the number of the Stage when writing and reading, so the order must be that of the
// enum. The words stand in record files, so a changed word makes records written earlier
// unreadable.
const char* const stage_names[] = {"writing", "swapping", "standing"};

using Stage = ReplacementState::Stage;

// Gives one line for each part, in the form parse_record reads, such as "stage=writing". The kind
// is written as its number, so renumbering WorkspaceKind changes what existing records mean.
std::string record_text(const ReplacementState& pending)
{
    std::string files;
    for (const auto& extension : pending.unfinished_files) {
        if (!files.empty())
            files += ' ';
        files += escaped(com::utf8_from_wide(extension));
    }
    return "kind=" + std::to_string(static_cast<int>(pending.kind)) +
        "\nworkspace=" + escaped(pending.workspace.native()) + "\nname=" + escaped(com::utf8_from_wide(pending.name)) +
        "\nunfinished=" + escaped(com::utf8_from_wide(pending.unfinished)) +
        "\naside=" + escaped(com::utf8_from_wide(pending.aside)) + "\nunfinished-files=" + files +
        "\nstage=" + stage_names[static_cast<int>(pending.stage)] + "\nend\n";
}

// Whether `derived` is `name`, `mark` and a counter, or empty.
bool derived_name(const std::wstring& derived, const std::wstring& name, std::wstring_view mark)
{
    if (derived.empty())
        return true;
    // With the name "roads" and the mark "_old", "roads_old" and "roads_old2" pass and
    // "roads_older" does not.
    const std::wstring stem = name + std::wstring(mark);
    if (!derived.starts_with(stem))
        return false;
    return std::all_of(derived.begin() + static_cast<std::ptrdiff_t>(stem.size()), derived.end(),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// A record names no dataset but the one replaced and the ones its run
// makes by that name: whatever else its text says, a start deletes nothing
// of the user's.
bool names_own_datasets(const ReplacementState& pending)
{
    // The name is joined to the workspace path later, so it must be a single path component that
    // cannot lead out of the folder.
    if (pending.name.find(L'/') != std::wstring::npos || pending.name == L"." || pending.name == L"..")
        return false;
    // An extension is put straight after the dataset's name, so the leading dot keeps "roads" plus
    // the extension from naming a file of another dataset such as "roads2".
    for (const auto& extension : pending.unfinished_files)
        if (!extension.starts_with(L'.') || extension.find(L'/') != std::wstring::npos)
            return false;
    return derived_name(pending.unfinished, pending.name, L"_unfinished") &&
        derived_name(pending.aside, pending.name, L"_old") && pending.workspace.is_absolute();
}

std::optional<ReplacementState> parse_record(std::string_view text)
{
    // Lines may come in another order and unknown keys are passed over. The unfinished and aside
    // names and the file list may be missing, because a run fills them in as it goes.
    ReplacementState pending;
    bool ended = false, has_kind = false, has_workspace = false, has_name = false, has_stage = false;
    while (!text.empty() && !ended) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line == "end") {
            ended = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, equals);
        const std::string value = unescaped(line.substr(equals + 1));
        const std::wstring wide = com::wide_from_utf8_replacing(value);
        if (key == "kind") {
            const int kind = std::atoi(value.c_str());
            // RasterFolder is taken as the highest kind; one added after it must move this bound,
            // or its records are refused.
            if (kind < 0 || kind > static_cast<int>(WorkspaceKind::RasterFolder))
                return std::nullopt;
            pending.kind = static_cast<WorkspaceKind>(kind);
            has_kind = true;
        } else if (key == "workspace") {
            // Taken from the bytes and not from the wide text, so a path that is not valid UTF-8
            // comes back unchanged.
            pending.workspace = value;
            has_workspace = !value.empty();
        } else if (key == "name") {
            pending.name = wide;
            has_name = !wide.empty();
        } else if (key == "unfinished") {
            pending.unfinished = wide;
        } else if (key == "aside") {
            pending.aside = wide;
        } else if (key == "unfinished-files") {
            for (std::size_t start = 0; start < wide.size();) {
                const std::size_t space = std::min(wide.find(L' ', start), wide.size());
                pending.unfinished_files.push_back(wide.substr(start, space - start));
                start = space + 1;
            }
        } else if (key == "stage") {
            for (int stage = 0; stage < 3; ++stage)
                if (value == stage_names[stage]) {
                    pending.stage = static_cast<Stage>(stage);
                    has_stage = true;
                }
        }
    }
    if (!ended || !has_kind || !has_workspace || !has_name || !has_stage || !names_own_datasets(pending))
        return std::nullopt;
    return pending;
}

// Writes the whole text in one call, so that a killed writer leaves the
// earlier text or this one; the line "end" closes it, whatever follows.
void write_text(int fd, const fs::path& path, const std::string& text)
{
    if (!rewrite_synced(fd, text))
        raise_journal_failure(path, errno);
}

std::string read_text(int fd)
{
    std::string text;
    char buffer[4096];
    // Reads from explicit offsets, so a second call on the same descriptor starts at the beginning
    // again. A failed read ends the loop as the end of the file does; a text cut short by it lacks
    // the closing line and is refused.
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

bool same_place(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return a == b || fs::equivalent(a, b, error);
}

bool present(const fs::path& path)
{
    std::error_code error;
    // A link is looked at itself, so a broken one still counts as present. A failure to look
    // counts as absent, which makes finish keep the record.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// What the next start tells of what it did.
std::wstring unfinished_deleted_text(const ReplacementState& pending)
{
    return L"The unfinished '" + pending.unfinished + L"' of a run that did not finish in '" +
        com::path_text(pending.workspace) + L"' was deleted; '" + pending.name + L"' is as it was.";
}

std::wstring aside_deleted_text(const ReplacementState& pending)
{
    return L"The replaced '" + pending.aside + L"' in '" + com::path_text(pending.workspace) +
        L"', which a run that did not finish had left, was deleted.";
}

std::wstring put_back_text(const ReplacementState& pending)
{
    return L"'" + pending.name + L"' in '" + com::path_text(pending.workspace) + L"' was put back from '" +
        pending.aside + L"', where a run that did not finish had left it.";
}

std::wstring as_it_was_text(const ReplacementState& pending)
{
    return L"'" + pending.name + L"' in '" + com::path_text(pending.workspace) +
        L"' is as it was before a run that did not finish.";
}

// The files of the shapefile `name`.
std::vector<fs::path> files_of(const ReplacementState& pending, const std::wstring& name)
{
    // An empty name means that the run had not recorded that step, so there are no files to look
    // for.
    return name.empty() ? std::vector<fs::path>() : shapefile_member_files(pending.workspace, name);
}

bool remove_files(const std::vector<fs::path>& files, std::vector<std::wstring>& notes)
{
    bool removed = true;
    for (const auto& file : files) {
        std::error_code error;
        // A file that is already gone is no failure, so a clean-up that was itself cut short can
        // be repeated. The loop goes on after a failure, to delete as much as it can.
        if (!fs::remove(file, error) && error) {
            notes.push_back(L"'" + com::path_text(file) + L"', left by a run that did not finish, cannot be deleted: " +
                            com::wide_from_utf8_replacing(error.message()));
            removed = false;
        }
    }
    return removed;
}

// Renames the files of shapefile `from` to `to` where that name is free.
void rename_files(const ReplacementState& pending, const std::wstring& from, const std::wstring& to)
{
    std::error_code ignored;
    for (const auto& file : files_of(pending, from)) {
        // What follows the name is the extension, also a double one: "roads_old.shp.xml" without
        // its first 9 characters gives ".shp.xml" and the target "roads.shp.xml".
        const std::wstring extension = com::path_text(file.filename()).substr(from.size());
        const fs::path target = pending.workspace / com::to_path(to + extension);
        if (!present(target))
            win::rename_no_replace(file, target, ignored);
    }
}

// A shapefile is its files: they are deleted and renamed one by one, as the
// driver does, so that one cut short mid-write (which no longer opens) goes
// too.
bool finish_in_folder(const ReplacementState& pending, std::vector<std::wstring>& notes)
{
    const std::wstring where = com::path_text(pending.workspace);
    // What the run made or set aside goes, when anything of it is there.
    const auto remove = [&](const std::wstring& name, const std::wstring& done) {
        const auto files = files_of(pending, name);
        if (files.empty())
            return true;
        if (!remove_files(files, notes))
            return false;
        notes.push_back(done);
        return true;
    };
    if (pending.stage == Stage::writing)
        return remove(pending.unfinished, unfinished_deleted_text(pending));
    // The new dataset already has the name; what is left to do is to delete the old one.
    if (pending.stage == Stage::standing)
        return remove(pending.aside, aside_deleted_text(pending));
    // The files of the new shapefile that already took the name go back to
    // the unfinished name: the old files were all set aside before the
    // first new one moved.
    std::error_code ignored;
    for (const auto& extension : pending.unfinished_files) {
        // Killed after "roads_unfinished.shp" became "roads.shp", a run has that file moved back
        // here. When both files exist the new one has not moved yet, so the one named "roads.shp"
        // is the old one and stays.
        const fs::path from = pending.workspace / com::to_path(pending.name + extension);
        const fs::path to = pending.workspace / com::to_path(pending.unfinished + extension);
        if (present(from) && !present(to))
            win::rename_no_replace(from, to, ignored);
    }
    const bool set_aside = !files_of(pending, pending.aside).empty();
    // Written under the name itself once the old one was set aside: what
    // has the name is the run's own.
    if (set_aside && pending.unfinished.empty() && !remove_files(files_of(pending, pending.name), notes))
        return false;
    rename_files(pending, pending.aside, pending.name);
    // A file still under the aside name found its place taken or could not be renamed. Deleting
    // either copy could lose data, so both stay and the record is kept.
    if (!files_of(pending, pending.aside).empty()) {
        notes.push_back(
            L"'" + pending.name + L"' and '" + pending.aside + L"' in '" + where +
            L"' were left as they are: a run that did not finish was replacing the first, and both are there.");
        return false;
    }
    if (!remove_files(files_of(pending, pending.unfinished), notes))
        return false;
    notes.push_back(set_aside ? put_back_text(pending) : as_it_was_text(pending));
    return true;
}

IDatasetPtr dataset_named(IFeatureWorkspace* workspace, const std::wstring& name)
{
    if (name.empty())
        return nullptr;
    try {
        return IDatasetPtr(workspace->OpenTable(name));
    } catch (const _com_error&) {
        // None of that name.
        return nullptr;
    }
}

bool remove_dataset(IFeatureWorkspace* workspace, const std::wstring& name, const std::wstring& where,
                    std::vector<std::wstring>& notes)
{
    IDatasetPtr dataset = dataset_named(workspace, name);
    // The aim is that nothing has this name, so a missing dataset is a success and a repeated
    // start can pass here again.
    if (!dataset)
        return true;
    try {
        dataset->Delete();
        return true;
    } catch (const _com_error& error) {
        notes.push_back(L"'" + name + L"' in '" + where + L"', left by a run that did not finish, cannot be deleted: " +
                        error.Description());
        return false;
    }
}

// Opening a geodatabase takes back the transaction a killed run left open,
// so the names are as they were before it or after its last commit.
bool finish_in_geodatabase(const ReplacementState& pending, std::vector<std::wstring>& notes)
{
    const std::wstring where = com::path_text(pending.workspace);
    IFeatureWorkspacePtr workspace;
    try {
        workspace = open_workspace_at(pending.kind, where);
    } catch (const _com_error& error) {
        notes.push_back(L"What a run that did not finish left in '" + where + L"' cannot be looked at: " +
                        error.Description());
        return false;
    }
    if (!workspace)
        return false;
    // Once the new dataset stands, the old one is what has to go; at the earlier stages it is the
    // unfinished one.
    const std::wstring removed_name = pending.stage == Stage::standing ? pending.aside : pending.unfinished;
    const bool had_removed = dataset_named(workspace, removed_name) != nullptr;
    if (!remove_dataset(workspace, removed_name, where, notes))
        return false;
    if (pending.stage == Stage::writing && had_removed)
        notes.push_back(unfinished_deleted_text(pending));
    if (pending.stage == Stage::standing && had_removed)
        notes.push_back(aside_deleted_text(pending));
    if (pending.stage != Stage::swapping)
        return true;
    IDatasetPtr aside = dataset_named(workspace, pending.aside);
    // Without an aside dataset the swap did not take hold and the old one has its name; removing
    // the unfinished one was the whole work.
    if (!aside) {
        if (had_removed)
            notes.push_back(as_it_was_text(pending));
        return true;
    }
    // The old dataset is still set aside, so what has its name is the run's
    // own.
    try {
        if (IDatasetPtr replacing = dataset_named(workspace, pending.name))
            replacing->Delete();
        aside->Rename(pending.name);
    } catch (const _com_error& error) {
        notes.push_back(L"'" + pending.name + L"' in '" + where + L"' cannot be put back from '" + pending.aside +
                        L"', where a run that did not finish left it: " + error.Description());
        return false;
    }
    notes.push_back(put_back_text(pending));
    return true;
}

// Undoes or finishes what the record describes. True when nothing of it is
// left to do.
bool finish(const ReplacementState& pending, std::vector<std::wstring>& notes)
{
    // A workspace that is not there (a drive not mounted) is looked at
    // again at a later start.
    if (!present(pending.workspace))
        return false;
    return pending.kind == WorkspaceKind::ShapefileFolder ? finish_in_folder(pending, notes)
                                                          : finish_in_geodatabase(pending, notes);
}

// Goes through the records that `wanted` picks. Records of runs that live
// are left to them; `left` hears of each record that stays, and whether
// its run lives.
std::vector<std::wstring> finish_records(const std::function<bool(const ReplacementState&)>& wanted,
                                         const std::function<void(const ReplacementState&, bool alive)>& left, bool drafts_too)
{
    std::vector<std::wstring> notes;
    std::error_code error;
    fs::directory_iterator entries(journal_folder(), error);
    if (error)
        return notes;
    // The paths are gathered first because the second loop deletes entries of the same folder.
    std::vector<fs::path> records;
    for (fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error)
            break;
        const std::string file = entries->path().filename().native();
        if (file.ends_with(record_suffix) || (drafts_too && file.ends_with(draft_suffix)))
            records.push_back(entries->path());
    }
    for (const auto& path : records) {
        // A record that went away since the listing fails to open and is skipped; O_NOFOLLOW
        // refuses a link in its place.
        win::file_descriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        if (fd.get() < 0)
            continue;
        const bool draft = path.native().ends_with(draft_suffix);
        // This first read is made without the lock, to sort out records of other datasets and to
        // tell left about a living run. A text that does not parse is judged again under the lock.
        const auto pending = draft ? std::nullopt : parse_record(read_text(fd.get()));
        if (pending && !wanted(*pending))
            continue;
        // Held by a run that lives: its own ending deals with it.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (pending)
                left(*pending, true);
            continue;
        }
        struct stat status {};
        // The run may have ended and deleted its record between the open and the lock; the lock is
        // then on a file without a name.
        if (::fstat(fd.get(), &status) != 0 || status.st_nlink == 0)
            continue;
        if (draft) {
            ::unlink(path.c_str());
            continue;
        }
        // Read again under the lock: the run may have moved on meanwhile.
        const auto locked = parse_record(read_text(fd.get()));
        if (!locked) {
            notes.push_back(L"The record '" + com::path_text(path) +
                            L"' of a replacement that did not finish cannot be read; nothing was changed.");
            continue;
        }
        if (!wanted(*locked))
            continue;
        // The record goes while fd still holds the lock, so another start cannot take up the same
        // work in between.
        if (finish(*locked, notes))
            ::unlink(path.c_str());
        else
            left(*locked, false);
    }
    return notes;
}

}  // namespace

ReplacementRecord::ReplacementRecord(IWorkspace* workspace, std::wstring name)
{
    state_.name = std::move(name);
    WorkspaceCore* core = workspace_core_of(workspace);
    if (!core)
        return;
    state_.kind = core->kind();
    state_.workspace = core->path();
    const fs::path folder = journal_folder();
    std::error_code error;
    fs::create_directories(folder, error);
    // Named as a draft until its text is whole: a start that finds a draft
    // knows no change was made under it.
    std::string draft = (folder / ("XXXXXX" + std::string(draft_suffix))).native();
    // The suffix length tells mkostemps where the six letters stand. O_CLOEXEC keeps a program
    // started by this run from inheriting the descriptor, which would hold the lock after the run
    // has ended.
    win::file_descriptor fd(::mkostemps(draft.data(), static_cast<int>(draft_suffix.size()), O_CLOEXEC));
    if (fd.get() < 0)
        raise_journal_failure(folder, errno);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int failure = errno;
        ::unlink(draft.c_str());
        raise_journal_failure(draft, failure);
    }
    path_ = draft;
    descriptor_ = fd.release();
    // A destructor does not run for an object whose constructor throws, so the handler below has
    // to delete the file and close the descriptor itself.
    try {
        write();
        // "Ab12Cd.draft" becomes "Ab12Cd.replacement" in the same folder; the open descriptor and
        // its lock stay with the file through the rename.
        fs::path record = path_;
        record.replace_extension(record_suffix);
        if (::rename(path_.c_str(), record.c_str()) != 0)
            raise_journal_failure(record, errno);
        path_ = record;
        win::sync_folder(folder);
    } catch (...) {
        ::unlink(path_.c_str());
        ::close(descriptor_);
        throw;
    }
}

// The end of the object drops the record without undoing anything; a run that wants a later start
// to take over calls keep first. The file is deleted before the close gives up the lock, so a
// start that had it open finds no link left and skips it.
ReplacementRecord::~ReplacementRecord()
{
    if (descriptor_ < 0)
        return;
    ::unlink(path_.c_str());
    ::close(descriptor_);
}

// Has to be called before the dataset of that name is made, or a run killed in between would leave
// data that no record names.
void ReplacementRecord::write_under(std::wstring unfinished)
{
    state_.unfinished = std::move(unfinished);
    write();
}

// Has to be called before the first file or dataset is renamed, since a start at the swapping
// stage puts the old dataset back from the aside name.
void ReplacementRecord::set_aside(std::wstring aside)
{
    state_.aside = std::move(aside);
    state_.stage = Stage::swapping;
    state_.unfinished_files.clear();
    // Listed while the new files still have their unfinished name: "roads_unfinished.shp" gives
    // ".shp". finish_in_folder uses the list to tell new files that moved from old ones.
    if (state_.kind == WorkspaceKind::ShapefileFolder && !state_.unfinished.empty())
        for (const auto& file : shapefile_member_files(state_.workspace, state_.unfinished))
            state_.unfinished_files.push_back(com::path_text(file.filename()).substr(state_.unfinished.size()));
    // Stage, aside name and list reach the file in one write, so a start does not find the new
    // stage without the names it needs.
    write();
}

// From here on a start deletes the old dataset instead of putting it back, so the new one must be
// complete under its name before the call.
void ReplacementRecord::stand()
{
    state_.stage = Stage::standing;
    write();
}

// Leaves the file in place and gives up the lock, so a later start takes the record up; the
// destructor then does nothing.
void ReplacementRecord::keep()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

void ReplacementRecord::write()
{
    if (descriptor_ < 0)
        return;
    write_text(descriptor_, path_, record_text(state_));
}

std::vector<std::wstring> finish_interrupted_replacements()
{
    return finish_records([](const ReplacementState&) { return true; }, [](const ReplacementState&, bool) {}, true);
}

// Must run before a ReplacementRecord for the same name is made: flock also conflicts between two
// separately opened descriptors of one process, so the run's own record would look like another
// run's.
std::vector<std::wstring> finish_interrupted_replacements(IWorkspace* workspace, const std::wstring& name)
{
    WorkspaceCore* core = workspace_core_of(workspace);
    if (!core)
        return {};
    std::wstring refusal;
    auto notes = finish_records(
        [&](const ReplacementState& pending) {
            return pending.kind == core->kind() && pending.name == name && same_place(pending.workspace, core->path());
        },
        [&](const ReplacementState& pending, bool alive) {
            refusal = alive
                ? L"'" + name + L"' in '" + com::path_text(pending.workspace) + L"' is being replaced by another run."
                : L"'" + name + L"' in '" + com::path_text(pending.workspace) +
                    L"' cannot be replaced until what a run that did not finish left of it is put right.";
        },
        false);
    // Raising ends the call without a result, so the notes gathered so far are added to the
    // message.
    if (!refusal.empty()) {
        for (const auto& note : notes)
            refusal += L"\n" + note;
        raise(E_FAIL, refusal);
    }
    return notes;
}

}  // namespace gdb
