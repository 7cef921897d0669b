#pragma once
// The new table or feature class a window or command writes, under a name
// that shows it is unfinished until the run keeps it: a reader never finds
// a partial result under its name, and a dataset of that name stays whole
// under it until then. Not kept (a failure, a cancel, an exception), the new
// dataset is deleted; what a killed run leaves is put right at the next
// start of a program.
#include <functional>
#include <memory>
#include <string>

#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"

namespace utils {

namespace detail {
class staged_replacement;
}

class staged_output {
public:
    // Nothing staged.
    staged_output();
    staged_output(ITablePtr dataset, std::unique_ptr<detail::staged_replacement> replacement);
    staged_output(staged_output&&) noexcept;
    staged_output& operator=(staged_output&&) noexcept;
    // Not kept: the new dataset is deleted and an old one keeps its name.
    ~staged_output();

    explicit operator bool() const { return dataset_ != nullptr; }
    // The dataset to write, under its unfinished name until keep().
    const ITablePtr& table() const { return dataset_; }
    IFeatureClassPtr feature_class() const { return IFeatureClassPtr(dataset_); }

    // The run wrote its last row and passed its checks, with every edit
    // session and transaction of its writes closed: the new dataset takes
    // its name and the old one goes. Raises velkor::exception, the old
    // dataset under its name and the new one deleted, when it cannot.
    // `before_set_aside` raises to stop the swap at its last moment, with
    // the old dataset's step aside recorded and nothing renamed.
    void keep(const std::function<void()>& before_set_aside = {});

private:
    ITablePtr dataset_;
    std::unique_ptr<detail::staged_replacement> replacement_;
};

// The dataset `name` of the workspace made by `create` under the name it is
// given, an unfinished one; `existing` is the dataset of that name, or null.
// Raises what the creation raises; what it left goes at the next start.
staged_output stage_dataset(IFeatureWorkspace* workspace, const std::wstring& name, IDataset* existing,
                            const std::function<ITablePtr(const std::wstring&)>& create);

}  // namespace utils
