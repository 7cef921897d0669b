#pragma once
// The dataset a tool's dialog or wizard created for one run. Unless the run
// keeps it, it is deleted when this goes: a run that fails, is cancelled or
// writes nothing leaves no empty or partial output behind.
#include "platform/geodatabase/table.h"

namespace velkor {

class CreatedOutput {
public:
    explicit CreatedOutput(IUnknownPtr dataset) : dataset_(std::move(dataset)) {}
    ~CreatedOutput();
    CreatedOutput(const CreatedOutput&) = delete;
    CreatedOutput& operator=(const CreatedOutput&) = delete;

    void keep() { kept_ = true; }
    ITablePtr table() const { return ITablePtr(dataset_); }

private:
    IUnknownPtr dataset_;
    bool kept_ = false;
};

}  // namespace velkor
