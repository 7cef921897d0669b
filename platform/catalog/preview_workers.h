#pragma once
// The threads that open what the catalog's previews show.
//
// Ownership: the catalog library owns one set (of_library()); a preview
// hands its open over to it and keeps only the job's shared state, so a
// preview window may go while its open still runs. Each thread holds only
// its job and a shared flag, never the set itself. When the set goes (the
// library's end), no job starts any more; ended threads are joined, running
// ones are waited for up to a bound, and one still hung after it (a FIFO,
// another run's lock: a GDAL open cannot be stopped) is left behind,
// touching nothing but what its job shares. When the set goes because the
// process is ending, a thread left behind could still be inside GDAL while
// the libraries' statics are torn down: the process ends there instead,
// with the exit status it was given.
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace catalog {

class preview_workers {
public:
    using job = std::function<void()>;

    preview_workers() = default;
    preview_workers(const preview_workers&) = delete;
    preview_workers& operator=(const preview_workers&) = delete;
    ~preview_workers();

    // The set the catalog library owns.
    static preview_workers& of_library();

    // Runs the job on a thread of its own; false, and nothing runs, once
    // the set was shut down.
    bool start(job work);
    // Starts no job from now on; joins every thread whose job ends within
    // `wait`, and leaves the others behind. Returns how many it left.
    std::size_t shut_down(std::chrono::milliseconds wait);
    // Jobs started and not yet ended.
    std::size_t running() const;

    // How long the library's end waits for opens still running.
    static constexpr std::chrono::seconds shutdown_wait{2};

private:
    struct ended_flag;
    struct worker {
        std::shared_ptr<ended_flag> ended;
        std::jthread thread;
    };
    void reap_locked();

    mutable std::mutex mutex_;
    bool closed_ = false;
    std::list<worker> workers_;
};

}  // namespace catalog
