#include "core/output_dataset_replace.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/existing_dataset.h"
#include "platform/geodatabase/geopackage/held_table.h"
#include "platform/geodatabase/safety/shapefile_run_lock.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/win/file_operations.h"
#include "res/string_ids.h"

namespace utils::detail {
namespace {

namespace fs = std::filesystem;

void log(const std::wstring& text)
{
    std::cerr << com::utf8_from_wide(text) << std::endl;
}

// The folder of a shapefile workspace; empty for other workspaces.
fs::path folder_of(IFeatureWorkspace* workspace)
{
    IWorkspacePtr plain{workspace};
    if (!plain || plain->Type() != esriFileSystemWorkspace)
        return {};
    return com::to_path(plain->PathName());
}

// A dataset has the name, or, in a folder, a stray file of a shapefile of
// that name would stop the rename onto it (a lone ".prj" a killed run or
// another program left).
bool name_taken(IFeatureWorkspace* workspace, const std::wstring& name)
{
    if (gdb::existing_dataset(workspace, name))
        return true;
    const fs::path folder = folder_of(workspace);
    return !folder.empty() && !gdb::shapefile_member_files(folder, gdb::shapefile_base_name(name)).empty();
}

// A cause told inside a longer sentence, without its own full stop.
std::wstring as_clause(std::wstring text)
{
    while (!text.empty() && (text.back() == L'.' || text.back() == L' '))
        text.pop_back();
    return text;
}

void log_all(const std::vector<std::wstring>& notes)
{
    for (const auto& note : notes)
        log(note);
}

}  // namespace

void finish_interrupted_replacement(IFeatureWorkspace* workspace, const std::wstring& name)
{
    log_all(gdb::finish_interrupted_replacements(IWorkspacePtr(workspace), replaced_name(workspace, name)));
}

void refuse_unrenamable(IDataset* dataset)
{
    if (dataset->CanRename())
        return;
    // The usual cause is a folder or file the user may not write: say so.
    IWorkspacePtr workspace = dataset->Workspace();
    const std::wstring where = workspace ? workspace->PathName() : std::wstring();
    if (!where.empty() && ::faccessat(AT_FDCWD, com::to_path(where).c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        _com_issue_errorex(E_ACCESSDENIED, L"'" + dataset->Name() + L"' cannot be replaced: '" + where +
                               L"' is read-only (" + as_clause(com::system_error_text(errno)) + L").");
    _com_issue_errorex(E_FAIL, L"'" + dataset->Name() + L"' cannot be replaced: it cannot be renamed.");
}

void refuse_case_twin(IFeatureWorkspace* workspace, const std::wstring& name, IDataset* old)
{
    const fs::path folder = folder_of(workspace);
    if (!old || folder.empty())
        return;
    // The driver finds a shapefile by its name whatever the case: with two
    // spellings beside each other, the old one could be set aside but
    // neither could take the name again. A spelling is a dataset by its
    // main file (a .shp, or a table's .dbf); a stray .prj or .cpg is none.
    const std::wstring base_name = gdb::shapefile_base_name(name);
    std::vector<std::wstring> spellings;
    for (const fs::path& file : gdb::shapefile_member_files(folder, base_name)) {
        const std::wstring file_name = com::path_text(file.filename());
        if (gdb::shapefile_base_name(file_name).size() != base_name.size())
            continue;
        const std::wstring spelling = file_name.substr(0, base_name.size());
        if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end())
            spellings.push_back(spelling);
    }
    if (spellings.size() < 2)
        return;
    std::sort(spellings.begin(), spellings.end());
    _com_issue_errorex(E_FAIL, L"Cannot replace '" + base_name + L"': '" + spellings.front() + L"' and '" +
                                   spellings.back() +
                                   L"' in the same folder differ only in letter case, and shapefiles are found by "
                                   L"name whatever the case. Rename one of them first.");
}

std::wstring unfinished_name(IFeatureWorkspace* workspace, const gdb::ReplacementRecord& record)
{
    std::wstring name = record.owned_name(L"unfinished");
    // A random name that is taken is no one's to write over.
    if (name_taken(workspace, name))
        _com_issue_errorex(E_FAIL, L"'" + name + L"' already exists.");
    return name;
}

std::wstring replaced_name(IFeatureWorkspace* workspace, const std::wstring& name)
{
    return folder_of(workspace).empty() ? name : gdb::shapefile_base_name(name);
}

void take_name(IDataset* created, const std::wstring& name, gdb::ReplacementRecord& record)
{
    // A folder's files are noted closed: the driver writes a shapefile's
    // headers again as it lets go of its files to rename them, and a file
    // it wrote after the note would seem another program's change.
    gdb::WorkspaceCore* core = gdb::workspace_core_of(created->Workspace());
    if (core && core->kind() == gdb::WorkspaceKind::ShapefileFolder && !core->is_being_edited())
        core->close_folder_while([&] { record.take_name(true); });
    else
        record.take_name();
    try {
        created->Rename(name);
    } catch (const _com_error&) {
        std::vector<std::wstring> notes;
        if (!record.undo_take_name(notes))
            log_all(notes);
        throw;
    }
}

staged_replacement::staged_replacement(IFeatureWorkspace* workspace, const std::wstring& name, IDataset* old)
    : workspace_(workspace), name_(name), replaced_(old),
      record_((detail::refuse_case_twin(workspace, name, old),
               std::make_unique<gdb::ReplacementRecord>(IWorkspacePtr(workspace), name)))
{
    unfinished_ = detail::unfinished_name(workspace, *record_);
    // Recorded before it exists, so that what a killed run leaves goes at
    // the next start.
    record_->write_under(unfinished_);
    if (const gdb::WorkspaceCore* core = gdb::workspace_core_of(workspace_))
        sync_failures_ = core->folder_sync_failures();
}

void delete_unkept(IDataset* created, gdb::ReplacementRecord* record) noexcept
{
    if (!created)
        return;
    std::wstring reason;
    // A commit that failed may have taken the dataset back with it, while
    // the driver still lists it: then nothing is left to delete.
    const auto taken_back = [created] {
        try {
            return gdb::database_holds_table(created->Workspace(), created->Name()) == false;
        } catch (...) {
            return false;
        }
    };
    try {
        const fs::path folder = folder_of(IFeatureWorkspacePtr(created->Workspace()));
        const std::wstring base_name = gdb::shapefile_base_name(created->Name());
        created->Delete();
        // The driver does not tell a file it could not delete (a folder
        // turned read-only).
        if (folder.empty() || gdb::shapefile_own_files(folder, base_name).empty())
            return;
        reason = L": some of its files stay";
    } catch (const _com_error& error) {
        if (taken_back())
            return;
        reason = L": " + as_clause(error.Description());
    } catch (const std::exception& error) {
        if (taken_back())
            return;
        reason = L": " + as_clause(com::wide_from_utf8_replacing(error.what()));
    } catch (...) {
    }
    // Never raises; the record kept names the output for the next start to delete.
    if (record)
        record->keep();
    try {
        log(L"The unfinished '" + created->Name() + L"' cannot be deleted" + reason + L"; the next start deletes it.");
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

staged_replacement::~staged_replacement()
{
    // The new dataset goes first, so that the old one can take its name back.
    delete_unkept(created_, record_.get());
    aside_.reset();
    record_.reset();
}

void staged_replacement::created(IDataset* dataset)
{
    // Held before the record notes it: when the record cannot be written
    // (a full disk), the new dataset is still deleted.
    created_ = dataset;
    // What a failed creation left under the unfinished name goes at the
    // next start, or with the next replacement of the name.
    if (!created_)
        record_->keep();
    record_->created();
}

IDatasetPtr staged_replacement::create_recorded(const std::function<IDatasetPtr(const std::wstring&)>& create)
{
    // Inside a transaction already (a session, another output's writes),
    // the creation commits with it.
    const gdb::WorkspaceCore* core = gdb::workspace_core_of(workspace_);
    IWorkspaceEditPtr session = utils::is_access_workspace(IWorkspacePtr(workspace_)) && core &&
            !core->in_transaction()
        ? IWorkspaceEditPtr(workspace_)
        : nullptr;
    if (session)
        session->StartEditing(false);
    const auto discard = [&] {
        if (!session)
            return;
        try {
            std::exchange(session, nullptr)->StopEditing(false);
        } catch (const _com_error&) {
            // The first failure is what the caller gets.
        }
        // Taken back with the transaction: there is nothing to delete.
        forget_created();
    };
    IDatasetPtr made;
    try {
        made = create(unfinished_);
    } catch (...) {
        discard();
        created(nullptr);
        throw;
    }
    if (!made)
        discard();
    try {
        created(made);
        if (session)
            std::exchange(session, nullptr)->StopEditing(true);
    } catch (...) {
        discard();
        throw;
    }
    return made;
}

void staged_replacement::keep(IWorkspaceEditPtr run_session, const std::function<void()>& before_set_aside)
{
    if (!created_)
        return;
    // A shapefile is swapped in its turn from our other runs' writes of it
    // (an append into the old files would go aside with them), and never
    // under an edit session's edits of it, which would have nothing to be
    // saved over.
    std::unique_ptr<gdb::FileLock> turn;
    if (const fs::path folder = folder_of(workspace_); replaced_ && !folder.empty()) {
        turn = gdb::lock_shapefile(folder, name_);
        if (gdb::edited_in_live_session(folder, name_))
            throw velkor::exception(velkor::format_string_1(res::str::dataset_being_edited, name_) +
                                    L": save or discard its edits first.");
    }
    // The old dataset's step aside and the new one's rename are one edit:
    // a run killed between them leaves the old one in its place.
    IWorkspaceEditPtr edit{workspace_};
    const bool session = !run_session && edit && !edit->IsBeingEdited();
    if (session)
        edit->StartEditing(false);
    const bool whole_run = run_session != nullptr;
    const bool own = session || whole_run;
    const bool in_folder = IWorkspacePtr(workspace_)->Type() == esriFileSystemWorkspace;
    const gdb::WorkspaceCore* core = gdb::workspace_core_of(workspace_);
    const bool file_gdb = core && core->kind() == gdb::WorkspaceKind::FileGdb;
    // A geodatabase's edit that was saved but not wholly cleaned up after:
    // the replacement stands, and the failure is told once it is finished.
    std::wstring saved_but;
    bool named = false;
    try {
        if (replaced_) {
            try {
                aside_ = std::make_unique<dataset_set_aside>(workspace_, replaced_, record_.get(), before_set_aside);
            } catch (const _com_error& error) {
                // The standard text says a lock; any other cause is named.
                if (error.Error() == STG_E_LOCKVIOLATION || error.Description().empty())
                    throw velkor::exception(velkor::format_string_2(res::str::cannot_delete_output, name_, name_));
                throw velkor::exception(L"Output " + name_ + L" already exists.\nCannot set " + name_ +
                                        L" aside: " + std::wstring(error.Description()));
            }
            replaced_ = nullptr;
        }
        try {
            take_name(created_, name_, *record_);
            named = true;
        } catch (const _com_error& error) {
            throw velkor::exception(L"The new '" + name_ + L"' could not take its name: " + error.Description());
        }
        // A GeoPackage's old table goes in the same transaction as the
        // renames, so that its commit makes the whole replacement or nothing.
        if (aside_ && own && utils::is_access_workspace(IWorkspacePtr(workspace_))) {
            try {
                aside_->drop_in_swap();
            } catch (const _com_error& error) {
                throw velkor::exception(L"The old '" + name_ + L"' could not be replaced: " + error.Description());
            }
        }
        // The old files go only once the new names last.
        if (in_folder && !win::sync_folder(folder_of(workspace_)))
            throw velkor::exception(L"The new '" + name_ + L"' could not be written to the disk: " +
                                    com::system_error_text(errno) + L".");
        if (session) {
            try {
                edit->StopEditing(true);
            } catch (const _com_error& error) {
                if (!file_gdb || !core->last_commit_stood())
                    throw;
                saved_but = error.Description();
            }
        } else if (run_session)
            std::exchange(run_session, nullptr)->StopEditing(true);
    } catch (...) {
        if (own) {
            try {
                if (run_session)
                    run_session->StopEditing(false);
                else if (edit && edit->IsBeingEdited())
                    edit->StopEditing(false);
            } catch (const _com_error&) {
                // The first failure is what the caller gets.
            }
        }
        // A geodatabase's names are back as they were before the edit. A
        // folder's files were renamed one by one: the set-aside puts the old
        // ones back once the new one is gone.
        if (own && !in_folder) {
            // The creation went with the caller's transaction, and the
            // object may still carry the name the old dataset has again:
            // never delete through it.
            if (whole_run)
                created_ = nullptr;
            // Its edit failed, or its commit, after the new dataset took the
            // name: the object may carry the old one's name, and the
            // database may have taken the edit back by itself. The record
            // stays, so that the next start deletes the new one by what
            // tells it apart.
            if (named && !whole_run && utils::is_access_workspace(IWorkspacePtr(workspace_))) {
                created_ = nullptr;
                record_->keep();
                log(L"The unfinished '" + unfinished_ + L"' is deleted at the next start.");
            }
            if (aside_)
                aside_->release();
            aside_.reset();
        }
        throw;
    }
    // While the old dataset cannot be discarded, the new one is still the
    // run's to delete.
    if (aside_) {
        try {
            aside_->discard();
        } catch (const _com_error& error) {
            throw velkor::exception(error.Description());
        }
    } else if (in_folder) {
        // Nothing changed in the folder since its sync above.
        record_->note_synced();
        // Said before the record goes: a record left saying that the new
        // files were taking the name would have the next start delete them.
        try {
            record_->stand();
        } catch (const _com_error& error) {
            throw velkor::exception(error.Description());
        }
    }
    // What was to last may not: the record stays, and the next start syncs
    // the geodatabase again before it goes.
    if (file_gdb && core->folder_sync_failures() != sync_failures_) {
        record_->keep();
        log(L"The new '" + name_ + L"' stands, but '" + com::path_text(core->path()) +
            L"' could not be synced after it; the next start syncs it again.");
    }
    created_ = nullptr;
    aside_.reset();
    record_.reset();
    if (!saved_but.empty())
        throw velkor::exception(saved_but);
}

dataset_set_aside::dataset_set_aside(IFeatureWorkspace* workspace, IDataset* dataset, gdb::ReplacementRecord* record,
                                     const std::function<void()>& before_rename)
    : dataset_(dataset), original_name_(dataset->Name()), record_(record)
{
    refuse_unrenamable(dataset_);
    if (!record_) {
        own_record_ = std::make_unique<gdb::ReplacementRecord>(IWorkspacePtr(workspace), original_name_);
        record_ = own_record_.get();
    }
    aside_name_ = record_->owned_name(L"old");
    if (name_taken(workspace, aside_name_))
        _com_issue_errorex(E_FAIL, L"'" + aside_name_ + L"' already exists.");
    record_->set_aside(aside_name_);
    if (before_rename) {
        try {
            before_rename();
        } catch (...) {
            dataset_ = nullptr;
            throw;
        }
    }
    try {
        dataset_->Rename(aside_name_);
    } catch (const _com_error&) {
        // The files a rename cut short moved take their name back.
        std::vector<std::wstring> notes;
        if (!record_->undo_set_aside(notes))
            log_all(notes);
        throw;
    }
}

dataset_set_aside::~dataset_set_aside()
{
    if (!dataset_)
        return;
    try {
        dataset_->Rename(original_name_);
        return;
    } catch (const _com_error& error) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"': " + error.Description());
    } catch (...) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"'.");
    }
    // The record left behind lets the next start put the dataset back.
    record_->keep();
}

void dataset_set_aside::release()
{
    dataset_ = nullptr;
}

void dataset_set_aside::drop_in_swap()
{
    IDatasetPtr old = std::move(dataset_);
    old->Delete();
    dropped_ = true;
}

void dataset_set_aside::discard()
{
    if (dropped_)
        return;
    // From here on the replacement stands, also when this run is killed.
    // Until that is recorded the old dataset is all the next start can put
    // back: a failure raises with it still held, set aside.
    record_->stand();
    IDatasetPtr old = std::move(dataset_);
    try {
        old->Delete();
    } catch (const _com_error& error) {
        log(L"The replaced '" + original_name_ + L"' stays as '" + aside_name_ + L"': " + error.Description());
        // What is left goes at the next start, from the record.
        record_->keep();
    }
}

}  // namespace utils::detail
