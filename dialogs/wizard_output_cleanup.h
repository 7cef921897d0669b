#pragma once
// A dataset a wizard created for a run that then failed: removed again, so
// that a cancelled or failed run leaves no half-written output behind.
#include "platform/geodatabase/table.h"

namespace velkor {

class created_output_guard {
public:
    explicit created_output_guard(ITablePtr created) : created_(std::move(created)) {}
    ~created_output_guard();
    created_output_guard(const created_output_guard&) = delete;
    created_output_guard& operator=(const created_output_guard&) = delete;

    // The run succeeded: the dataset stays.
    void keep() noexcept { created_ = nullptr; }

private:
    ITablePtr created_;
};

}  // namespace velkor
