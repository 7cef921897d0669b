#include "platform/catalog/preview_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

namespace catalog {

// Shared by a thread and the set: the thread may outlive the set.
struct preview_workers::ended_flag {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;

    bool is_set()
    {
        const std::lock_guard lock(mutex);
        return ended;
    }
};

namespace {

// The status the process is ending with, once exit() has begun.
std::atomic<int> exit_status{0};
std::atomic<bool> exiting{false};

void note_exit(int status, void*)
{
    exit_status = status;
    exiting = true;
}

}  // namespace

preview_workers::~preview_workers()
{
    if (shut_down(shutdown_wait) > 0 && exiting) {
        std::fflush(nullptr);
        std::_Exit(exit_status);
    }
}

preview_workers& preview_workers::of_library()
{
    static preview_workers workers;
    // Registered after the set, so run before its end: exit handlers run
    // in the reverse order of their registration.
    static const bool exit_noted = on_exit(note_exit, nullptr) == 0;
    (void)exit_noted;
    return workers;
}

bool preview_workers::start(job work)
{
    const std::lock_guard lock(mutex_);
    if (closed_)
        return false;
    reap_locked();
    auto ended = std::make_shared<ended_flag>();
    workers_.push_back({ended, std::jthread([work = std::move(work), ended] {
                            work();
                            {
                                const std::lock_guard flag_lock(ended->mutex);
                                ended->ended = true;
                            }
                            ended->changed.notify_all();
                        })});
    return true;
}

std::size_t preview_workers::shut_down(std::chrono::milliseconds wait)
{
    std::size_t left = 0;
    std::list<worker> workers;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        workers.swap(workers_);
    }
    const auto give_up = std::chrono::steady_clock::now() + wait;
    for (worker& w : workers) {
        std::unique_lock flag_lock(w.ended->mutex);
        const bool ended = w.ended->changed.wait_until(flag_lock, give_up, [&] { return w.ended->ended; });
        flag_lock.unlock();
        if (ended)
            w.thread.join();
        else {
            // An open that does not return cannot be stopped, and must not
            // hold the end.
            w.thread.detach();
            ++left;
        }
    }
    return left;
}

std::size_t preview_workers::running() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(workers_.begin(), workers_.end(), [](const worker& w) { return !w.ended->is_set(); }));
}

void preview_workers::reap_locked()
{
    workers_.remove_if([](const worker& w) { return w.ended->is_set(); });
}

}  // namespace catalog
