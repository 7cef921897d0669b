#include "tests/explorer/step_sample.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velkor::test::explorer {
namespace {

TEST(StepSample, TakesTheFirstStepOfEachCallOnEachFile)
{
    const struct {
        std::vector<std::string> steps;
        std::vector<int> chosen;
    } cases[] = {
        {{}, {}},
        // A second transaction copies the same files again: its steps are met already.
        {{"open /g/a1.gdbtable", "fsync /g/a1.gdbtable", "open /g/a1.gdbtable", "fsync /g/a1.gdbtable"}, {1, 2}},
        // Another call on the same file, or the same call on another file, is new.
        {{"open /g/a1.gdbtable", "unlink /g/a1.gdbtable", "open /g/a2.gdbtable", "unlink /g/a1.gdbtable"}, {1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(first_of_each_step(c.steps), c.chosen);
}

TEST(StepSample, PartsTakeEveryStepChosenOnce)
{
    const std::vector<int> chosen{2, 3, 5, 7, 11, 13, 17};
    EXPECT_EQ(part_of(chosen, 0, 4), (std::vector<int>{2, 11}));
    EXPECT_EQ(part_of(chosen, 3, 4), (std::vector<int>{7}));
    EXPECT_EQ(part_of(chosen, 0, 1), chosen);
    std::vector<int> all;
    for (int part = 0; part < 3; ++part)
        for (const int step : part_of(chosen, part, 3))
            all.push_back(step);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, chosen);
}

}  // namespace
}  // namespace velkor::test::explorer
