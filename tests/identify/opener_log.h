#pragma once
// Stands in for the desktop's opener: records every address handed to it.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/url_opener.h"

namespace velkor::test {

class OpenerLog {
public:
    OpenerLog()
    {
        previous_ = set_url_handler([this](const std::string& address, bool) {
            const std::lock_guard lock(mutex_);
            addresses_.push_back(address);
            arrived_.notify_all();
        });
    }
    ~OpenerLog() { set_url_handler(previous_); }
    OpenerLog(const OpenerLog&) = delete;
    OpenerLog& operator=(const OpenerLog&) = delete;

    // Waits until `count` addresses arrived (the opener runs on its own thread).
    std::vector<std::string> wait_for(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return addresses_.size() >= count; });
        return addresses_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> addresses_;
    url_handler previous_;
};

}  // namespace velkor::test
