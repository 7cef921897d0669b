#pragma once
// Replacing an existing dataset safely: it is renamed out of the way while
// its replacement is created, put back when that fails, and deleted only
// once the replacement exists.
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
    // leaves it under its set-aside name and is logged.
    void discard();
    // The edit that renamed the dataset was rolled back: it has its own name
    // again without a rename.
    void release() { dataset_ = nullptr; }

private:
    IDatasetPtr dataset_;
    std::wstring original_name_;
    std::wstring aside_name_;
};

}  // namespace utils::detail
