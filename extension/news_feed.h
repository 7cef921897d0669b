#pragma once
// The maker's news feed, loaded in the background at most once per poll
// period. Nothing runs on a timer: a load starts, and a finished one is
// examined, when the owner asks (at each command click).
#include <cstdint>
#include <memory>
#include <string>

namespace velkor {

class NewsFeed {
public:
    // Starts the first load when a poll is due.
    NewsFeed();
    // Abandons an unfinished load.
    ~NewsFeed();
    NewsFeed(const NewsFeed&) = delete;
    NewsFeed& operator=(const NewsFeed&) = delete;

    // Starts a load when none is held and a poll is due; never raises.
    void start_load();
    // Examines a finished load once: records the poll's result, keeps the
    // newest version offered, and lets the load go. Never raises.
    void process();
    // True while a load is held (running or finished but not examined).
    bool holds_load() const { return load_ != nullptr; }

    std::uint64_t best_version() const { return best_version_; }
    const std::wstring& best_url() const { return best_url_; }

private:
    struct load;
    std::unique_ptr<load> load_;
    std::uint64_t best_version_ = 0;
    std::wstring best_url_;
};

}  // namespace velkor
