// A forked child must not inherit a lock that another thread of the parent
// held at the fork: that thread does not exist in the child, and the child
// would wait for it for ever (as it does at its first allocation when the
// allocator's lock is the one held).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "tests/faults/faulty_child.h"

namespace faults::test {
namespace {

std::timed_mutex exit_path_lock;
std::atomic<bool> told_done{false};

// Holds the lock in the thread's exit path after telling its owner it is
// done, as a pool thread does that frees its caches on the way out.
struct ExitPath {
    ~ExitPath()
    {
        exit_path_lock.lock();
        told_done = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        exit_path_lock.unlock();
    }
};

thread_local ExitPath exit_path;

TEST(ForkedChild, ForksOnlyOnceThreadsOnTheirWayOutHaveEnded)
{
    std::thread([] { (void)&exit_path; }).detach();
    ASSERT_TRUE(wait_until([] { return told_done.load(); }, std::chrono::seconds(10)));
    Child child = Child::function(
        [] { return exit_path_lock.try_lock_for(std::chrono::seconds(2)) ? 0 : 3; }, {});
    const Finished finished = child.wait(std::chrono::seconds(30));
    EXPECT_EQ(finished.exit_code, 0) << "the child found the lock held by a thread it does not have";
}

}  // namespace
}  // namespace faults::test
