/*
 * Passes one result from the thread that fills it to the thread that takes it, through members
 * guarded by a single mutex. fill() runs the source with no lock held, then publishes everything
 * in one locked step. wait() sleeps until that step or its timeout, and take() moves the result
 * out once.
 */
#include "platform/catalog/listing_handover.h"

namespace catalog {

bool listing_handover::fill(const gx_entry& container, std::chrono::milliseconds limit, const std::stop_token& stop,
                            const children_source& source)
{
    const auto give_up = std::chrono::steady_clock::now() + limit;
    bool cut = false;
    std::wstring problem;
    std::vector<gx_entry> entries = source(
        container,
        [&] {
            // A passed deadline is remembered, so the source keeps hearing "stop" on later calls;
            // a stop request is not counted as a cut.
            cut = cut || std::chrono::steady_clock::now() > give_up;
            return cut || stop.stop_requested();
        },
        problem);
    if (stop.stop_requested())
        return false;
    {
        const std::lock_guard lock(mutex_);
        entries_ = std::move(entries);
        cut_ = cut;
        problem_ = std::move(problem);
        done_ = true;
    }
    ready_.notify_all();
    return true;
}

void listing_handover::wait(std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    // The predicate covers a listing that ended before the wait began. A timeout looks the same to
    // the caller, who learns the outcome from take().
    ready_.wait_for(lock, wait, [this] { return done_; });
}

bool listing_handover::take(std::vector<gx_entry>& entries, bool& cut, std::wstring& problem)
{
    const std::lock_guard lock(mutex_);
    if (!done_ || taken_)
        return false;
    taken_ = true;
    entries = std::move(entries_);
    cut = cut_;
    problem = std::move(problem_);
    return true;
}

}  // namespace catalog
