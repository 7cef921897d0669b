/*
 * Keeps a list of threads, each paired with a shared flag that is set once its job has returned.
 * start() first clears out ended entries, and the destructor asks every thread to stop before it
 * joins the first, so they wind down side by side.
 */
#include "platform/catalog/listing_workers.h"

#include <algorithm>

namespace catalog {

listing_workers::~listing_workers()
{
    stop_all();
    // std::jthread joins as the list goes.
    workers_.clear();
}

void listing_workers::start(job work)
{
    reap();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({ended, std::jthread([work = std::move(work), ended](std::stop_token stop) {
                            work(stop);
                            ended->store(true);
                        })});
}

void listing_workers::stop_all()
{
    for (worker& w : workers_)
        w.thread.request_stop();
}

void listing_workers::reap()
{
    // Erasing an entry destroys its std::jthread, which joins; with the flag set the job is over,
    // so the join is short.
    workers_.remove_if([](const worker& w) { return w.ended->load(); });
}

std::size_t listing_workers::running() const
{
    return static_cast<std::size_t>(
        std::count_if(workers_.begin(), workers_.end(), [](const worker& w) { return !w.ended->load(); }));
}

}  // namespace catalog
