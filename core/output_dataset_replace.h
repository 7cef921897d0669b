#pragma once
// Replacing an existing dataset safely: its replacement is created and
// written under a name that shows it is unfinished, then the old one is
// renamed out of the way, the new one takes the name and the old one is
// deleted. A failure at any step puts the old one back. Each step is
// recorded in the user's journal of replacements, so that a run killed
// mid-way is undone at the next start of a program, or by the next
// replacement of the name.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/safety/replacement_journal.h"
#include "platform/geodatabase/workspace.h"

namespace utils::detail {

class dataset_set_aside {
public:
    // Renames the dataset to a free name; raises when it cannot, leaving it
    // untouched (files a cut-short rename moved go back). `record` is the
    // replacement's record when the caller keeps one; otherwise the
    // set-aside keeps its own.
    // `before_rename` runs once the step aside is recorded, before the
    // rename; what it raises leaves the dataset as it was.
    dataset_set_aside(IFeatureWorkspace* workspace, IDataset* dataset, gdb::ReplacementRecord* record = nullptr,
                      const std::function<void()>& before_rename = {});
    // Still held: the dataset gets its own name back.
    ~dataset_set_aside();
    dataset_set_aside(const dataset_set_aside&) = delete;
    dataset_set_aside& operator=(const dataset_set_aside&) = delete;

    // The replacement exists: delete the old dataset. A failure to delete
    // leaves it under its set-aside name and is logged; the next start
    // deletes it. Raises _com_error, deleting nothing, when the record
    // cannot say that the replacement stands: the old dataset is still held
    // and takes its name back when this goes, once the new one is gone.
    void discard();
    // Deletes the old dataset in the edit that renamed it and gave the new
    // one its name, before that edit is saved: saved, the replacement is
    // whole; not saved, the old dataset is back under its name. Raises
    // _com_error when the delete fails.
    void drop_in_swap();
    // The edit that renamed the dataset was rolled back: it has its own name
    // again without a rename.
    void release();

private:
    IDatasetPtr dataset_;
    std::wstring original_name_;
    std::wstring aside_name_;
    std::unique_ptr<gdb::ReplacementRecord> own_record_;
    gdb::ReplacementRecord* record_ = nullptr;
    bool dropped_ = false;
};

// Raises _com_error when the dataset cannot be renamed, so cannot step
// aside for its replacement.
void refuse_unrenamable(IDataset* dataset);

// Raises _com_error when `old` is a shapefile with a twin beside it whose
// name differs only in letter case: the names could not be told apart.
void refuse_case_twin(IFeatureWorkspace* workspace, const std::wstring& name, IDataset* old);

// The name the record's run writes its new dataset under
// ("roads_unfinished_" and the run's id): what a killed run leaves never
// looks like its result, and the next start knows it as the run's own.
std::wstring unfinished_name(IFeatureWorkspace* workspace, const gdb::ReplacementRecord& record);

// The name a replacement of `name` records: a shapefile's without ".shp".
std::wstring replaced_name(IFeatureWorkspace* workspace, const std::wstring& name);

// Renames the new dataset to the name; a rename cut short puts back what it
// moved (or leaves the record for the next start) and raises.
void take_name(IDataset* created, const std::wstring& name, gdb::ReplacementRecord& record);

// Deletes the new dataset of a replacement that is not kept; when it cannot,
// the record is kept for the next start. Nothing for a null dataset.
void delete_unkept(IDataset* created, gdb::ReplacementRecord* record) noexcept;

// A new dataset written under a name that shows it is unfinished, which
// takes its own name only at keep(): a dataset of that name keeps it until
// then, steps aside and is deleted once the new one has taken it. Without
// keep() the new dataset is deleted and the old one stays as it was; what a
// killed run leaves is put right at the next start, from the record.
class staged_replacement {
public:
    // Records the replacement of `name` (a shapefile's without ".shp") in
    // the workspace before anything is created; `old` is the dataset of
    // that name, or null. Raises when the record cannot be written.
    staged_replacement(IFeatureWorkspace* workspace, const std::wstring& name, IDataset* old);
    ~staged_replacement();
    staged_replacement(const staged_replacement&) = delete;
    staged_replacement& operator=(const staged_replacement&) = delete;

    // The name to create the new dataset under.
    const std::wstring& unfinished_name() const { return unfinished_; }
    // What the creation under the unfinished name gave; null when it
    // failed: what it left goes at the next start.
    void created(IDataset* dataset);
    // Makes the new dataset with `create` (given the unfinished name; null
    // or a raise when it fails) and notes it as created(). In a GeoPackage
    // with no transaction open both are one: a kill before the record
    // knows the new table takes the table back with the rest.
    IDatasetPtr create_recorded(const std::function<IDatasetPtr(const std::wstring&)>& create);
    // The old dataset steps aside and the new one takes the name, in one
    // edit where the workspace has them, then the old one goes. Call it
    // once every write is committed. `run_session` is a transaction the
    // caller holds for the whole run: it is committed with the renames, or
    // taken back with everything in it when they fail. Raises
    // velkor::exception, the old dataset under its name, when a step fails.
    // `before_set_aside` runs just before the old dataset's rename.
    void keep(IWorkspaceEditPtr run_session = nullptr, const std::function<void()>& before_set_aside = {});
    // The transaction that held the creation was taken back: nothing of
    // the new dataset is left to delete.
    void forget_created() { created_ = nullptr; }

private:
    IFeatureWorkspacePtr workspace_;
    std::wstring name_;
    std::wstring unfinished_;
    IDatasetPtr replaced_;
    std::unique_ptr<gdb::ReplacementRecord> record_;
    std::unique_ptr<dataset_set_aside> aside_;
    IDatasetPtr created_;
    // A file geodatabase's failed syncs of its folder before this
    // replacement began.
    unsigned sync_failures_ = 0;
};

// A replacement of `name` in the workspace that a killed run left: its
// unfinished dataset goes and the set-aside one takes the name back, or,
// when the run had succeeded, the set-aside one goes. Nothing happens while
// the run that set it aside still lives. Raises when the old dataset cannot
// be put back.
void finish_interrupted_replacement(IFeatureWorkspace* workspace, const std::wstring& name);

}  // namespace utils::detail
