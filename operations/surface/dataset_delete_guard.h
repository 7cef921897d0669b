#pragma once
// Deletes a dataset that a run was writing unless the run got to the end:
// a failed or cancelled run leaves nothing half-written behind.
#include "platform/geodatabase/dataset.h"

namespace velkor {

class DatasetDeleteGuard {
public:
    explicit DatasetDeleteGuard(IDataset* dataset) : dataset_(dataset) {}
    // Deletes the dataset while armed; a failing delete is logged, never
    // raised.
    ~DatasetDeleteGuard();
    DatasetDeleteGuard(const DatasetDeleteGuard&) = delete;
    DatasetDeleteGuard& operator=(const DatasetDeleteGuard&) = delete;

    // The run succeeded: the dataset stays.
    void disarm() noexcept { dataset_ = nullptr; }

private:
    IDatasetPtr dataset_;
};

}  // namespace velkor
