#pragma once
// The threads that list catalog containers away from the window's thread.
// Each job gets a stop token; the owner stops and joins every thread before
// it goes, so no listing outlives the window that asked for it.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <thread>

namespace catalog {

class listing_workers {
public:
    using job = std::function<void(std::stop_token)>;

    listing_workers() = default;
    listing_workers(const listing_workers&) = delete;
    listing_workers& operator=(const listing_workers&) = delete;
    ~listing_workers();

    void start(job work);
    // Asks every running job to stop; they end at their next check.
    void stop_all();
    // Joins the threads whose job has ended.
    void reap();
    // Jobs started and not yet ended.
    std::size_t running() const;

private:
    struct worker {
        std::shared_ptr<std::atomic<bool>> ended;
        std::jthread thread;
    };
    std::list<worker> workers_;
};

}  // namespace catalog
