#pragma once
// Replacing an existing dataset safely: it is renamed out of the way while
// its replacement is created, put back when that fails, and deleted only
// once the replacement exists. In a folder the set-aside is recorded beside
// the datasets, so that a run killed mid-way is undone by the next
// replacement of the name.
#include <filesystem>

#include "platform/geodatabase/workspace.h"

namespace utils::detail {

class dataset_set_aside {
public:
    // Renames the dataset to a free name; raises when it cannot, leaving it
    // untouched.
    dataset_set_aside(IFeatureWorkspace* workspace, IDataset* dataset);
    // Still held: the dataset gets its own name back.
    ~dataset_set_aside();
    dataset_set_aside(const dataset_set_aside&) = delete;
    dataset_set_aside& operator=(const dataset_set_aside&) = delete;

    // The replacement exists: delete the old dataset. A failure to delete
    // leaves it under its set-aside name and is logged; the next
    // replacement of the name deletes it.
    void discard();
    // The edit that renamed the dataset was rolled back: it has its own name
    // again without a rename.
    void release();

private:
    void forget_record();
    void keep_record();

    IDatasetPtr dataset_;
    std::wstring original_name_;
    std::wstring aside_name_;
    // Folders only: the record of the set-aside, locked while this run lives.
    std::filesystem::path record_;
    int record_descriptor_ = -1;
};

// A replacement of `name` in the folder workspace that a killed run left:
// its unfinished dataset goes and the set-aside one takes the name back, or,
// when the run had succeeded, the set-aside one goes. Nothing happens in
// other workspaces or while the run that set it aside still lives. Raises
// when the old dataset cannot be put back.
void finish_interrupted_replacement(IFeatureWorkspace* workspace, const std::wstring& name);

}  // namespace utils::detail
