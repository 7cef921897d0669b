#include "geoprocessing/gp_new_output.h"

#include "core/exception.h"
#include "core/output_dataset.h"
#include "core/output_dataset_replace.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "geoprocessing/gp_messages.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "platform/geodatabase/shapefile/edit_session_check.h"
#include "platform/geodatabase/existing_dataset.h"
#include "platform/geodatabase/folder_access.h"
#include "platform/geodatabase/safety/replacement_journal.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_output_obstacle.h"
#include "platform/geodatabase/workspace.h"
#include "res/string_ids.h"

namespace gputils {

GpNewOutput::GpNewOutput(IDatasetNamePtr name, Transaction transaction)
    : name_(std::move(name)), transaction_(transaction)
{
}

GpNewOutput::~GpNewOutput()
{
    if (run_session_) {
        try {
            end_run_transaction(false);
        } catch (...) {
            // A destructor cannot report it. A killed process's transaction is taken back when the file is
            // next opened; a connection that stays open keeps it until that connection ends.
        }
        // Taken back with the transaction: there is nothing to delete.
        created_ = nullptr;
        if (staged_)
            staged_->forget_created();
    }
    staged_.reset();
    // The new dataset goes first, so that the old one can take its name back.
    utils::detail::delete_unkept(created_, record_.get());
    aside_.reset();
    record_.reset();
}

IFeatureClassPtr GpNewOutput::create_feature_class(IFieldsPtr& fields, std::wstring& reason)
{
    IFeatureWorkspacePtr workspace = INamePtr(name_->WorkspaceName())->Open();
    const std::wstring asked = name_->Name();
    if (workspace)
        utils::detail::finish_interrupted_replacement(workspace, asked);
    const IDatasetPtr old = workspace ? gdb::existing_dataset(workspace, asked) : nullptr;
    const bool in_folder = workspace && IWorkspacePtr(workspace)->Type() == esriFileSystemWorkspace;
    if (in_folder) {
        const std::wstring obstacle = gdb::shapefile_output_obstacle(
            com::to_path(IWorkspacePtr(workspace)->PathName()), gdb::shapefile_base_name(asked));
        if (!obstacle.empty())
            throw velkor::exception(obstacle);
        // An edit session of another program would have nothing to save its edits over.
        if (old && gdb::edited_in_live_session(com::to_path(IWorkspacePtr(workspace)->PathName()),
                                               gdb::shapefile_base_name(asked)))
            throw velkor::exception(velkor::format_string_1(res::str::dataset_being_edited, asked));
    }
    if (old && !old->CanRename()) {
        // A read-only place is said as it is for a new output there, not
        // as a lock.
        if (const auto place = gdb::unwritable_location(com::to_path(IWorkspacePtr(workspace)->PathName())))
            throw velkor::exception(gdb::cannot_write_text(*place));
        throw velkor::exception(velkor::format_string_2(res::str::cannot_delete_output, asked, asked));
    }
    if (transaction_ == Transaction::WholeRun && workspace && utils::is_access_workspace(name_)) {
        IWorkspaceEditPtr edit{workspace};
        if (edit && !edit->IsBeingEdited()) {
            edit->StartEditing(false);
            run_session_ = edit;
        }
    }
    // A shapefile made in a folder the Editor is editing cannot take another
    // name (the folder is not read anew meanwhile): it is written under its
    // own, the old one set aside first.
    const bool folder_being_edited = in_folder && [&] {
        const IWorkspaceEditPtr editor = gdb::desktop_edit_session(workspace);
        return editor && editor->IsBeingEdited();
    }();
    if (folder_being_edited && old) {
        if (gdb::edited_in_session(com::to_path(IWorkspacePtr(workspace)->PathName()), gdb::shapefile_base_name(asked)))
            throw velkor::exception(velkor::format_string_1(res::str::dataset_being_edited, asked));
        // Recorded here, so that the new files made under the name are known
        // as the run's own once the record holds them (until then a start
        // leaves them, and the old one set aside, as they are).
        record_ = std::make_unique<gdb::ReplacementRecord>(IWorkspacePtr(workspace), gdb::shapefile_base_name(asked));
        try {
            aside_ = std::make_unique<utils::detail::dataset_set_aside>(workspace, old, record_.get());
        } catch (const _com_error& error) {
            record_.reset();
            throw velkor::exception(velkor::format_string_2(res::str::cannot_delete_output, asked, asked) + L"\n" +
                                    error.Description());
        }
    }
    // A new name in the run's own transaction is taken at once: a failed or
    // killed run takes the class back with everything else, and renaming a
    // GeoPackage table rewrites the whole schema.
    if (workspace && (old || !run_session_) && !folder_being_edited) {
        // A shapefile's name without its ".shp".
        staged_ = std::make_unique<utils::detail::staged_replacement>(
            workspace, in_folder ? gdb::shapefile_base_name(asked) : asked, old);
    }
    // Null, with the reason, when the creation fails.
    const auto create = [&]() -> IFeatureClassPtr {
        try {
            return utils::create_feature_class(name_, fields);
        } catch (const _com_error& error) {
            reason = com_error_text(error);
        } catch (const velkor::exception& error) {
            reason = error.message();
        }
        return nullptr;
    };
    IFeatureClassPtr created;
    if (staged_) {
        try {
            created = staged_->create_recorded([&](const std::wstring& unfinished) {
                name_->put_Name(unfinished);
                return IDatasetPtr(create());
            });
        } catch (...) {
            name_->put_Name(asked);
            throw;
        }
    } else {
        created = create();
    }
    name_->put_Name(asked);
    // Held before the record notes it: when the record cannot be written,
    // the run deletes it and the old one takes its name back.
    if (!staged_)
        created_ = created;
    if (record_) {
        record_->created();
        // What a failed creation left goes at the next start.
        if (!created)
            record_->keep();
    }
    if (!created) {
        if (run_session_) {
            try {
                end_run_transaction(false);
            } catch (const _com_error&) {
                // The creation's failure, already in `reason`, is what the caller reports.
            }
        }
        aside_.reset();
    }
    return created;
}

void GpNewOutput::end_run_transaction(bool save)
{
    IWorkspaceEditPtr session = std::move(run_session_);
    run_session_ = nullptr;
    session->StopEditing(save);
}

void GpNewOutput::keep()
{
    if (staged_) {
        staged_->keep(std::move(run_session_));
        run_session_ = nullptr;
        staged_.reset();
    }
    if (run_session_)
        end_run_transaction(true);
    // While the old dataset cannot be discarded, the new one is still the
    // run's to delete.
    if (aside_) {
        try {
            aside_->discard();
        } catch (const _com_error& error) {
            throw velkor::exception(error.Description());
        }
    }
    created_ = nullptr;
    aside_.reset();
    record_.reset();
}

}  // namespace gputils
