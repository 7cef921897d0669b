#pragma once
// The maker's news feed, loaded in the background at most once per poll
// period. Nothing runs on a timer: a load starts, and a finished one is
// examined, when the owner asks (at each command click).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velkor {

class NewsFeed {
public:
    // Downloads the feed's document on the load's own thread; nothing when it fails.
    using fetch_function =
        std::function<std::optional<std::string>(const std::string& url, const std::atomic<bool>& abort)>;

    // Starts the first load when a poll is due; `fetch` defaults to a capped HTTP(S) get.
    explicit NewsFeed(fetch_function fetch = {});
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
    fetch_function fetch_;
    std::unique_ptr<load> load_;
    std::uint64_t best_version_ = 0;
    std::wstring best_url_;
};

}  // namespace velkor
