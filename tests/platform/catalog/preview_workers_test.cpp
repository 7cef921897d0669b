// The owner of the previews' opening threads: an open that ends is joined,
// one that hangs neither holds the owner's end nor touches it afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "platform/catalog/preview_workers.h"

namespace catalog::test {
namespace {

using namespace std::chrono_literals;

TEST(PreviewWorkers, TheEndJoinsOpensThatReturnAndLeavesAHungOneWithoutTouchingTheOwner)
{
    auto workers = std::make_unique<preview_workers>();
    auto quick_done = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> release_hung;
    std::shared_future<void> released = release_hung.get_future().share();
    std::promise<void> hung_ended;
    std::future<void> hung_has_ended = hung_ended.get_future();

    ASSERT_TRUE(workers->start([quick_done] {
        std::this_thread::sleep_for(200ms);
        quick_done->store(true);
    }));
    ASSERT_TRUE(workers->start([released, &hung_ended] {
        released.wait();
        hung_ended.set_value();
    }));
    EXPECT_EQ(workers->running(), 2u);

    workers->shut_down(1s);
    EXPECT_TRUE(quick_done->load()) << "an open that returned within the wait was not joined";
    bool ran_after_end = false;
    EXPECT_FALSE(workers->start([&] { ran_after_end = true; })) << "a job started after the end";
    workers.reset();
    EXPECT_FALSE(ran_after_end);

    // The hung open returns after its owner went; it ends on its own.
    release_hung.set_value();
    EXPECT_EQ(hung_has_ended.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace catalog::test
