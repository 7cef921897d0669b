#pragma once
// Replacing an existing dataset safely: its replacement is created under a
// name that shows it is unfinished, then the old one is renamed out of the
// way, the new one takes the name and the old one is deleted. A failure at
// any step puts the old one back. Each step is recorded in the user's
// journal of replacements, so that a run killed mid-way is undone at the
// next start of a program, or by the next replacement of the name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/replacement_journal.h"
#include "platform/geodatabase/workspace.h"

namespace utils::detail {

class dataset_set_aside {
public:
    // Renames the dataset to a free name; raises when it cannot, leaving it
    // untouched (files a cut-short rename moved go back). `record` is the
    // replacement's record when the caller keeps one; otherwise the
    // set-aside keeps its own.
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

// A free name after `name` that shows the dataset is not finished
// ("roads_unfinished", "roads_unfinished2"): what a killed run leaves never
// looks like its result.
std::wstring unfinished_name(IFeatureWorkspace* workspace, const std::wstring& name);

// The name a replacement of `name` records: a shapefile's without ".shp".
std::wstring replaced_name(IFeatureWorkspace* workspace, const std::wstring& name);

// Renames the new dataset to the name; a rename cut short puts back what it
// moved (or leaves the record for the next start) and raises.
void take_name(IDataset* created, const std::wstring& name, gdb::ReplacementRecord& record);

// Replaces the dataset `existing` of the name by the one `create` makes
// under the name it is given: created under an unfinished name, it takes
// the name once it exists, and the old one goes. Raises, the old dataset
// under its name, when any step fails.
IDatasetPtr create_replacing(IFeatureWorkspace* workspace, IDataset* existing,
                             const std::function<IDatasetPtr(const std::wstring&)>& create);

// A replacement of `name` in the workspace that a killed run left: its
// unfinished dataset goes and the set-aside one takes the name back, or,
// when the run had succeeded, the set-aside one goes. Nothing happens while
// the run that set it aside still lives. Raises when the old dataset cannot
// be put back.
void finish_interrupted_replacement(IFeatureWorkspace* workspace, const std::wstring& name);

}  // namespace utils::detail
