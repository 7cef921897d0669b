#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <vector>

#include "operations/shape/blocked_run.h"

namespace {

std::vector<int> counted_up(std::size_t count)
{
    std::vector<int> values(count);
    std::iota(values.begin(), values.end(), 0);
    return values;
}

// Values past the room given go into blocks; the joined run holds them in
// order in a room of exactly their size, asking its check before every
// block's worth it copies, the room's own values included.
TEST(BlockedRun, JoinsInOrderAskingTheCheckBeforeEachBlock)
{
    struct Case {
        std::size_t room;
        std::size_t count;
        std::size_t least_checks;
    };
    const std::size_t block = 100;
    for (const Case& c : {Case{0, 1, 1}, Case{10, 11, 2}, Case{10, 250, 4}, Case{350, 351, 5}, Case{1, 1000, 11}}) {
        SCOPED_TRACE(::testing::Message() << "room " << c.room << ", values " << c.count);
        std::vector<int> room;
        room.reserve(c.room);
        BlockedRun<int> run(std::move(room), block);
        for (std::size_t i = 0; i < c.count; ++i)
            run.append() = static_cast<int>(i);
        EXPECT_EQ(run.size(), c.count);
        std::size_t checks = 0;
        const std::vector<int> joined = run.take([&checks] { ++checks; });
        EXPECT_EQ(joined, counted_up(c.count));
        EXPECT_EQ(joined.capacity(), c.count);
        EXPECT_GE(checks, c.least_checks);
    }
}

// Values that fit the room stay in it: no copy, no check.
TEST(BlockedRun, ValuesThatFitTheRoomStayInIt)
{
    std::vector<int> room;
    room.reserve(500);
    room.push_back(7);
    const int* const place = room.data();
    BlockedRun<int> run(std::move(room), 100);
    for (int i = 0; i < 500; ++i)
        run.append() = i;
    std::size_t checks = 0;
    const std::vector<int> taken = run.take([&checks] { ++checks; });
    EXPECT_EQ(taken, counted_up(500));
    EXPECT_EQ(taken.data(), place);
    EXPECT_EQ(checks, 0u);
}

// A check that throws ends the join there.
TEST(BlockedRun, ACheckThatThrowsEndsTheJoin)
{
    BlockedRun<int> run({}, 100);
    for (int i = 0; i < 1000; ++i)
        run.append() = i;
    struct Stop {};
    std::size_t checks = 0;
    EXPECT_THROW(run.take([&checks] {
        if (++checks == 3)
            throw Stop();
    }),
                 Stop);
    EXPECT_EQ(checks, 3u);
}

}  // namespace
