// The owner of the previews' opening threads: an open that ends is joined,
// one that hangs neither holds the owner's end nor touches it afterwards,
// and at the process's end one that hangs is not run into.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "platform/catalog/preview_workers.h"

namespace catalog::test {
namespace {

using namespace std::chrono_literals;

// Where a job waits until the test lets it go. Jobs hold it shared: a
// thread left behind may outlive the test.
class gate {
public:
    void open()
    {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    // Bounded only so that a broken owner fails the test rather than hangs it.
    bool wait_for(std::chrono::seconds bound)
    {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, bound, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(PreviewWorkers, TheEndWaitsForEveryOpenThatReturnsWithinTheWait)
{
    preview_workers workers;
    auto release = std::make_shared<gate>();
    auto finished = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(workers.start([release, finished] {
            release->wait();
            ++*finished;
        }));
    EXPECT_EQ(workers.running(), 3u);

    release->open();
    EXPECT_EQ(workers.shut_down(10min), 0u) << "an open that returned was left behind";
    EXPECT_EQ(finished->load(), 3) << "the end did not wait for the opens that returned";
    EXPECT_EQ(workers.running(), 0u);
}

TEST(PreviewWorkers, AHungOpenNeitherHoldsTheEndNorTouchesTheOwnerOnceItReturns)
{
    auto workers = std::make_unique<preview_workers>();
    auto release = std::make_shared<gate>();
    auto ended = std::make_shared<gate>();
    ASSERT_TRUE(workers->start([release, ended] {
        release->wait();
        ended->open();
    }));

    EXPECT_EQ(workers->shut_down(10ms), 1u);
    auto late_ran = std::make_shared<std::atomic<bool>>(false);
    EXPECT_FALSE(workers->start([late_ran] { *late_ran = true; })) << "a job started after the end";
    workers.reset();

    // The hung open returns after its owner went, and ends on its own.
    release->open();
    EXPECT_TRUE(ended->wait_for(60s)) << "the open left behind did not end";
    EXPECT_FALSE(*late_ran);
}

// Stands for the libraries' statics that are torn down after the catalog
// library's own end (they are registered before it): an open still inside
// one of them at that point would run into a library that is gone.
std::atomic<bool> statics_watched{false};
std::atomic<bool> statics_gone{false};

[[gnu::destructor]] void tear_down_statics()
{
    if (!statics_watched)
        return;
    statics_gone = true;
    // The open left behind runs into what is gone, and says so by its status.
    for (int i = 0; i < 10000; ++i)
        std::this_thread::sleep_for(1ms);
}

TEST(PreviewWorkersDeathTest, AtTheProcesssEndAnOpenStillHungEndsWithTheProcessAndItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            statics_watched = true;
            preview_workers::of_library().start([] {
                while (!statics_gone)
                    std::this_thread::sleep_for(1ms);
                _exit(99);
            });
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace catalog::test
