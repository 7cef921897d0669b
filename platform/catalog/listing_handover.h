#pragma once
// One container's listing, made on a listing worker and handed over once:
// to the window's thread while it waits a short while, or else by a queued
// call once the worker has ended. Shared by the worker and the window.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <stop_token>
#include <vector>

#include "platform/catalog/catalog_listing.h"

namespace catalog {

class listing_handover {
public:
    // On the worker: lists the container's children through `source`,
    // ending with what was found after `limit`. False when the worker was
    // asked to stop, and nothing is handed over.
    bool fill(const gx_entry& container, std::chrono::milliseconds limit, const std::stop_token& stop,
              const children_source& source);
    // Waits up to `wait` for the listing to end.
    void wait(std::chrono::milliseconds wait);
    // The listing, whether the time limit cut it and why the container
    // could not be read ("" when it could), the first time it is asked
    // after the listing ended; false otherwise.
    bool take(std::vector<gx_entry>& entries, bool& cut, std::wstring& problem);

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    bool done_ = false;
    bool taken_ = false;
    std::vector<gx_entry> entries_;
    bool cut_ = false;
    std::wstring problem_;
};

}  // namespace catalog
