#pragma once
// Replacing an existing dataset safely: it is renamed out of the way while
// its replacement is created, put back when that fails, and deleted only
// once the replacement exists. The set-aside is recorded in the user's
// journal of replacements, so that a run killed mid-way is undone at the
// next start of a program, or by the next replacement of the name.
#include <memory>
#include <string>

#include "platform/geodatabase/replacement_journal.h"
#include "platform/geodatabase/workspace.h"

namespace utils::detail {

class dataset_set_aside {
public:
    // Renames the dataset to a free name; raises when it cannot, leaving it
    // untouched. `record` is the replacement's record when the caller keeps
    // one; otherwise the set-aside keeps its own.
    dataset_set_aside(IFeatureWorkspace* workspace, IDataset* dataset, gdb::ReplacementRecord* record = nullptr);
    // Still held: the dataset gets its own name back.
    ~dataset_set_aside();
    dataset_set_aside(const dataset_set_aside&) = delete;
    dataset_set_aside& operator=(const dataset_set_aside&) = delete;

    // The replacement exists: delete the old dataset. A failure to delete
    // leaves it under its set-aside name and is logged; the next start
    // deletes it.
    void discard();
    // The edit that renamed the dataset was rolled back: it has its own name
    // again without a rename.
    void release();

private:
    IDatasetPtr dataset_;
    std::wstring original_name_;
    std::wstring aside_name_;
    std::unique_ptr<gdb::ReplacementRecord> own_record_;
    gdb::ReplacementRecord* record_ = nullptr;
};

// A replacement of `name` in the workspace that a killed run left: its
// unfinished dataset goes and the set-aside one takes the name back, or,
// when the run had succeeded, the set-aside one goes. Nothing happens while
// the run that set it aside still lives. Raises when the old dataset cannot
// be put back.
void finish_interrupted_replacement(IFeatureWorkspace* workspace, const std::wstring& name);

}  // namespace utils::detail
