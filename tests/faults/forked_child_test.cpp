// A forked child must not inherit a lock that another thread of the parent
// held at the fork: that thread does not exist in the child, and the child
// would wait for it for ever (as it does at its first allocation when the
// allocator's lock is the one held).
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/faults/faulty_child.h"

namespace faults::test {
namespace {

std::timed_mutex exit_path_lock;
std::atomic<bool> told_done{false};

// Whether a fork has been made since `fork_asked` was set: the exit path
// holds its lock until then, so that a fork made while it runs finds the
// lock held however slowly the parent gets there.
std::mutex fork_state;
std::condition_variable fork_made_changed;
bool fork_asked = false;
bool fork_made = false;

void note_fork_made()
{
    const std::lock_guard hold(fork_state);
    fork_made = true;
    fork_made_changed.notify_all();
}

// Holds the lock in the thread's exit path after telling its owner it is
// done, as a pool thread does that frees its caches on the way out. A fork
// that waits for the thread to end never comes while it waits: it lets go
// a while after the fork was asked for.
struct ExitPath {
    ~ExitPath()
    {
        exit_path_lock.lock();
        told_done = true;
        std::unique_lock hold(fork_state);
        fork_made_changed.wait(hold, [] { return fork_asked; });
        fork_made_changed.wait_for(hold, std::chrono::seconds(3), [] { return fork_made; });
        hold.unlock();
        exit_path_lock.unlock();
    }
};

thread_local ExitPath exit_path;

TEST(ForkedChild, ForksOnlyOnceThreadsOnTheirWayOutHaveEnded)
{
    static const bool registered = ::pthread_atfork(nullptr, note_fork_made, nullptr) == 0;
    ASSERT_TRUE(registered);
    std::thread([] { (void)&exit_path; }).detach();
    ASSERT_TRUE(wait_until([] { return told_done.load(); }, std::chrono::seconds(10)));
    {
        const std::lock_guard hold(fork_state);
        fork_asked = true;
        fork_made = false;
        fork_made_changed.notify_all();
    }
    Child child = Child::function(
        [] { return exit_path_lock.try_lock_for(std::chrono::seconds(2)) ? 0 : 3; }, {});
    const Finished finished = child.wait(std::chrono::seconds(30));
    EXPECT_EQ(finished.exit_code, 0) << "the child found the lock held by a thread it does not have";
}

}  // namespace
}  // namespace faults::test
