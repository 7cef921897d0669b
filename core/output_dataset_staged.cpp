/*
 * Ties a new dataset to the replacement that decides its fate. stage_dataset creates it under an
 * unfinished name, the caller writes its rows, and keep() swaps it in; while the replacement is
 * still held, destroying or assigning over the object deletes the new dataset.
 */
#include "core/output_dataset_staged.h"

#include <utility>

#include "core/output_dataset_replace.h"

namespace utils {

// Defined here, like the other special members, because the header only forward-declares
// staged_replacement and unique_ptr needs the full type to delete it.
staged_output::staged_output() = default;

staged_output::staged_output(ITablePtr dataset, std::unique_ptr<detail::staged_replacement> replacement)
    : dataset_(std::move(dataset)), replacement_(std::move(replacement))
{
}

staged_output::staged_output(staged_output&&) noexcept = default;

staged_output& staged_output::operator=(staged_output&& other) noexcept
{
    // The dataset this one held is deleted before it takes the other's.
    replacement_ = std::move(other.replacement_);
    dataset_ = std::move(other.dataset_);
    return *this;
}

staged_output::~staged_output() = default;

void staged_output::keep(const std::function<void()>& before_set_aside)
{
    if (!replacement_)
        return;
    replacement_->keep(nullptr, before_set_aside);
    // Reached only when the swap succeeded, which makes a second keep() do nothing; after a raise
    // the replacement is still held.
    replacement_.reset();
}

staged_output stage_dataset(IFeatureWorkspace* workspace, const std::wstring& name, IDataset* existing,
                            const std::function<ITablePtr(const std::wstring&)>& create)
{
    // Refused before anything is written, as the swap would be at the end.
    if (existing)
        detail::refuse_unrenamable(existing);
    auto replacement =
        std::make_unique<detail::staged_replacement>(workspace, detail::replaced_name(workspace, name), existing);
    ITablePtr created(replacement->create_recorded(
        [&](const std::wstring& unfinished) { return IDatasetPtr(create(unfinished)); }));
    return staged_output(std::move(created), std::move(replacement));
}

}  // namespace utils
