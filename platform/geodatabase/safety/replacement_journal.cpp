#include "platform/geodatabase/safety/replacement_journal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/existing_dataset.h"
#include "platform/geodatabase/safety/record_lines.h"
#include "platform/geodatabase/safety/record_store.h"
#include "platform/geodatabase/safety/replacement_in_folder.h"
#include "platform/geodatabase/safety/replacement_notes.h"
#include "platform/geodatabase/safety/replacement_tables.h"
#include "platform/geodatabase/safety/run_id.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;
using Stage = ReplacementState::Stage;

constexpr std::string_view record_suffix = ".replacement";
// A record names a few dozen files at most: anything larger is not one.
constexpr std::size_t record_size_limit = 64 * 1024;

RecordStore journal()
{
    return RecordStore("replacements", {std::string(record_suffix)}, record_size_limit);
}

[[noreturn]] void raise_journal_failure(const fs::path& path, int error)
{
    raise(E_FAIL,
          L"Cannot record the replacement in '" + com::path_text(path) + L"': " + com::system_error_text(error));
}

bool same_place(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return a == b || fs::equivalent(a, b, error);
}

// A folder of shapefiles or a file geodatabase is a folder; a GeoPackage is
// a file. Anything else there (a FIFO, a link to nowhere) is no workspace
// of the record's.
bool workspace_is_there(const ReplacementState& pending)
{
    std::error_code error;
    const fs::file_type type = fs::status(pending.workspace, error).type();
    return pending.kind == WorkspaceKind::GeoPackage ? type == fs::file_type::regular
                                                     : type == fs::file_type::directory;
}

// Undoes or finishes what the record describes. True when nothing of it is
// left to do.
bool finish(const ReplacementState& pending, std::vector<std::wstring>& notes, const RecordRewrite& rewrite)
{
    if (pending.stage == Stage::finished)
        return true;
    if (pending.kind == WorkspaceKind::FileGdb) {
        const bool done = finish_in_geodatabase(pending, notes, rewrite);
        // A run whose sync of the geodatabase failed left its record for this one.
        win::sync_folder(pending.workspace);
        return done;
    }
    if (pending.kind != WorkspaceKind::ShapefileFolder)
        return finish_in_geodatabase(pending, notes, rewrite);
    const bool done = finish_in_folder(pending, notes);
    // What was deleted and renamed lasts before the record goes.
    win::sync_folder(pending.workspace);
    return done;
}

std::wstring odd_record_text(const fs::path& path, const std::wstring& what)
{
    return L"'" + com::path_text(path) + L"' in the journal of replacements " + what + L"; it was left alone.";
}

// Records of workspaces that are gone, and of other hosts, are named one by
// one up to this many; the rest are counted in one note, so that a journal
// full of them does not bury what a start has to say.
constexpr std::size_t named_dropped_records = 5;

std::wstring dropped_record_text(const ReplacementState& pending)
{
    return L"The record of a replacement in '" + com::path_text(pending.workspace) +
        L"', which is not there or is no workspace, was dropped.";
}

std::wstring more_dropped_records_text(std::size_t more)
{
    return L"The records of " + std::to_wstring(more) +
        L" more replacements in workspaces which are not there or are no workspace were dropped.";
}

std::wstring other_host_record_text(const fs::path& path, const ReplacementState& pending)
{
    return L"The record '" + com::path_text(path) + L"' of a replacement in '" + com::path_text(pending.workspace) +
        L"' belongs to a run on '" + com::wide_from_utf8_replacing(pending.host) + L"' and was left for that host.";
}

std::wstring more_other_host_records_text(std::size_t more)
{
    return L"The records of " + std::to_wstring(more) +
        L" more replacements that belong to runs on other hosts were "
        L"left for those hosts.";
}

// What an entry that is no record is, for its note.
std::wstring odd_entry_text(const RecordEntry& entry)
{
    switch (entry.odd) {
    case RecordEntry::Odd::link: return L"is a link";
    case RecordEntry::Odd::unopenable: return L"cannot be opened: " + com::system_error_text(entry.error);
    case RecordEntry::Odd::not_file: return L"is not a file";
    case RecordEntry::Odd::too_large: return L"is too large to be a record";
    case RecordEntry::Odd::none: break;
    }
    return {};
}

// Goes through the records that `wanted` picks. Records of runs that live,
// and of other hosts, are left to them; `left` hears of each record that
// stays, and whether its run lives. `whole_journal` also tells of odd
// entries and removes dead drafts.
std::vector<std::wstring> finish_records(const std::function<bool(const ReplacementState&)>& wanted,
                                         const std::function<void(const ReplacementState&, bool alive)>& left,
                                         bool whole_journal)
{
    std::vector<std::wstring> notes;
    std::vector<std::wstring> odd;
    const std::string host = record_host();
    std::size_t dropped = 0, elsewhere = 0;
    journal().pass(
        [&](RecordEntry& entry) {
            if (entry.odd != RecordEntry::Odd::none) {
                odd.push_back(odd_record_text(entry.path, odd_entry_text(entry)));
                return;
            }
            const bool alive = entry.alive;
            const auto pending = entry.text ? parse_record(*entry.text) : std::nullopt;
            if (!pending) {
                if (!alive)
                    odd.push_back(L"The record '" + com::path_text(entry.path) +
                                  L"' of a replacement that did not finish cannot be read; nothing was changed.");
                return;
            }
            if (!wanted(*pending))
                return;
            if (pending->host != host) {
                // Its lock tells nothing here when the folder is shared.
                if (++elsewhere <= named_dropped_records)
                    notes.push_back(other_host_record_text(entry.path, *pending));
                left(*pending, true);
                return;
            }
            if (alive) {
                left(*pending, true);
                return;
            }
            if (!workspace_is_there(*pending)) {
                if (entry.remove() && ++dropped <= named_dropped_records)
                    notes.push_back(dropped_record_text(*pending));
                return;
            }
            // A record that cannot be rewritten keeps its text: the start goes
            // on as it would without the note.
            const RecordRewrite rewrite = [&](const ReplacementState& noted) {
                int held = entry.fd.release();
                journal().rewrite(held, entry.path, record_text(noted));
                entry.fd.reset(held);
            };
            if (finish(*pending, notes, rewrite))
                entry.remove();
            else
                left(*pending, false);
        },
        whole_journal);
    if (dropped > named_dropped_records)
        notes.push_back(more_dropped_records_text(dropped - named_dropped_records));
    if (elsewhere > named_dropped_records)
        notes.push_back(more_other_host_records_text(elsewhere - named_dropped_records));
    if (whole_journal)
        notes.insert(notes.begin(), odd.begin(), odd.end());
    return notes;
}

// A table that cannot be told is not recorded: a start then leaves it.
std::optional<RecordedTable> recorded_table(IFeatureWorkspace* workspace, const std::wstring& name, bool count_rows)
{
    try {
        return table_identity(workspace, name, count_rows);
    } catch (const _com_error&) {
        return std::nullopt;
    }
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
    workspace_ = IFeatureWorkspacePtr(IWorkspacePtr(workspace));
    state_.host = record_host();
    state_.process = static_cast<long>(::getpid());
    state_.run = new_run_id();
    const NewRecord record = journal().make(record_suffix, record_text(state_));
    if (record.descriptor < 0)
        raise_journal_failure(record.path, record.error);
    descriptor_ = record.descriptor;
    path_ = record.path;
}

ReplacementRecord::~ReplacementRecord()
{
    if (descriptor_ < 0)
        return;
    // The run's renames and deletes last before its record goes; while they
    // may not, the record stays for the next start.
    if (state_.kind == WorkspaceKind::ShapefileFolder && !synced_ && !win::sync_folder(state_.workspace)) {
        ::close(descriptor_);
        return;
    }
    // A record whose removal fails must not lead a start to undo a run that
    // succeeded: it says so first. One that cannot say so for sure (its
    // draft or its folder could not be synced) stays for the next start,
    // which syncs the workspace again, unless what it said last would lead
    // that start to take a new dataset in a folder for an unfinished one.
    const Stage said = recorded_;
    state_.stage = Stage::finished;
    if (!journal().rewrite(descriptor_, path_, record_text(state_)) &&
        !(state_.kind == WorkspaceKind::ShapefileFolder && said == Stage::swapping)) {
        ::close(descriptor_);
        return;
    }
    ::unlink(path_.c_str());
    ::close(descriptor_);
}

std::wstring ReplacementRecord::owned_name(std::wstring_view role) const
{
    return run_owned_name(state_.name, role, state_.run.empty() ? new_run_id() : state_.run);
}

void ReplacementRecord::write_under(std::wstring unfinished)
{
    state_.unfinished = std::move(unfinished);
    write();
}

void ReplacementRecord::note_new_files()
{
    if (state_.kind != WorkspaceKind::ShapefileFolder)
        return;
    // Under the name itself only when the old dataset was set aside first.
    const std::wstring& base = state_.unfinished.empty() ? state_.name : state_.unfinished;
    if (state_.unfinished.empty() && state_.stage == Stage::writing)
        return;
    for (auto& file : shapefile_identities(state_.workspace, base)) {
        const bool known = std::any_of(state_.made.begin(), state_.made.end(), [&](const RecordedFile& made) {
            return made.extension == file.extension && win::same_file(made.identity, file.identity);
        });
        if (!known)
            state_.made.push_back(std::move(file));
    }
}

// What tells the run's new table from any other of its name.
void ReplacementRecord::note_new_table()
{
    if (state_.kind == WorkspaceKind::ShapefileFolder || state_.made_table || !workspace_)
        return;
    const std::wstring& name = state_.unfinished.empty() ? state_.name : state_.unfinished;
    if (state_.unfinished.empty() && state_.stage == Stage::writing)
        return;
    state_.made_table = recorded_table(workspace_, name, false);
}

void ReplacementRecord::created()
{
    note_new_files();
    note_new_table();
    write();
}

void ReplacementRecord::set_aside(std::wstring aside)
{
    if (state_.kind == WorkspaceKind::ShapefileFolder) {
        // Files made since the creation (an index, a code page) belong to it
        // too.
        if (!state_.unfinished.empty())
            note_new_files();
        state_.old = shapefile_identities(state_.workspace, state_.name);
    } else if (workspace_) {
        note_new_table();
        state_.old_table = recorded_table(workspace_, state_.name, true);
    }
    state_.aside = std::move(aside);
    state_.stage = Stage::swapping;
    write();
}

void ReplacementRecord::take_name(bool closed)
{
    // Files made since the set-aside (an index) move with the others.
    if (state_.kind == WorkspaceKind::ShapefileFolder && !state_.unfinished.empty()) {
        note_new_files();
        if (closed) {
            for (auto& file : shapefile_identities(state_.workspace, state_.unfinished))
                for (auto& made : state_.made)
                    if (made.extension == file.extension && win::same_file(made.identity, file.identity))
                        made.identity = file.identity;
            state_.made_final = true;
        }
    }
    note_new_table();
    note_new_class_content();
    state_.stage = Stage::swapping;
    write();
}

// A geodatabase's new class is written whole by now and only renamed from
// here on: noted with its content, so that the next start tells a class
// another program edited after a kill from the run's own.
void ReplacementRecord::note_new_class_content()
{
    if (state_.kind != WorkspaceKind::FileGdb || !workspace_)
        return;
    const std::wstring& name = state_.unfinished.empty() ? state_.name : state_.unfinished;
    auto now = recorded_table(workspace_, name, true);
    if (!now || now->content == 0)
        return;
    now->rows = -1;
    state_.made_table = *now;
    state_.made_final = true;
}

void ReplacementRecord::stand()
{
    // The old class as it is now, set aside, just before its delete.
    if (state_.kind == WorkspaceKind::FileGdb && workspace_ && state_.old_table)
        if (auto now = recorded_table(workspace_, state_.aside, true))
            state_.old_table = *now;
    state_.stage = Stage::standing;
    write();
}

bool ReplacementRecord::undo_set_aside(std::vector<std::wstring>& notes)
{
    return move_back(CutShortRename::set_aside, notes);
}

bool ReplacementRecord::undo_take_name(std::vector<std::wstring>& notes)
{
    return move_back(CutShortRename::take_name, notes);
}

bool ReplacementRecord::move_back(CutShortRename rename, std::vector<std::wstring>& notes)
{
    if (state_.kind != WorkspaceKind::ShapefileFolder || descriptor_ < 0)
        return true;
    const bool back = move_back_in_folder(state_, rename, notes);
    win::sync_folder(state_.workspace);
    if (!back)
        keep();
    return back;
}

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
    if (!journal().rewrite(descriptor_, path_, record_text(state_)))
        raise_journal_failure(path_, errno);
    recorded_ = state_.stage;
}

std::vector<std::wstring> finish_interrupted_replacements()
{
    return finish_records([](const ReplacementState&) { return true; }, [](const ReplacementState&, bool) {}, true);
}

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
    if (!refusal.empty()) {
        for (const auto& note : notes)
            refusal += L"\n" + note;
        raise(E_FAIL, refusal);
    }
    return notes;
}

}  // namespace gdb
