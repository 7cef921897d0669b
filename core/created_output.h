#pragma once
// The dataset a tool's dialog or wizard created for one run. Unless the run
// keeps it, it is deleted when this goes: a run that fails, is cancelled or
// writes nothing leaves no empty or partial output behind.
#include "core/output_dataset_staged.h"
#include "platform/geodatabase/table.h"

namespace velkor {

class CreatedOutput {
public:
    explicit CreatedOutput(IUnknownPtr dataset) : dataset_(std::move(dataset)) {}
    // A dataset under an unfinished name: keep() gives it its own.
    explicit CreatedOutput(utils::staged_output staged) : dataset_(staged.table()), staged_(std::move(staged)) {}
    ~CreatedOutput();
    CreatedOutput(const CreatedOutput&) = delete;
    CreatedOutput& operator=(const CreatedOutput&) = delete;

    // Call it after the last write; raises when a staged dataset cannot
    // take its name (it is then deleted, an old one whole under the name).
    void keep()
    {
        staged_.keep();
        kept_ = true;
    }
    ITablePtr table() const { return ITablePtr(dataset_); }

private:
    IUnknownPtr dataset_;
    // Deletes the dataset itself when it is not kept.
    utils::staged_output staged_;
    bool kept_ = false;
};

}  // namespace velkor
