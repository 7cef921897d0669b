#include "tests/explorer/step_sample.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velkor::test::explorer {
namespace {

TEST(StepSample, TakesEachCallOnEachFileFirstLastAndAmongOtherCalls)
{
    const std::vector<std::string> record{"open /j/.draft", "fsync /j/.draft", "rename /j/.draft"};
    const auto rewritten = [&](std::vector<std::string> around) {
        std::vector<std::string> steps{"mkdir /j"};
        for (std::string& step : around) {
            steps.insert(steps.end(), record.begin(), record.end());
            steps.push_back(std::move(step));
        }
        steps.insert(steps.end(), record.begin(), record.end());
        return steps;
    };
    const struct {
        std::vector<std::string> steps;
        std::vector<int> chosen;
    } cases[] = {
        {{}, {}},
        // Three transactions copy the same file in the same order: the
        // middle one's steps, each among the same calls as before, are left
        // out; the last one's are each the last of their call.
        {{"open /g/a1.gdbtable", "write /g/a1.gdbtable", "fsync /g/a1.gdbtable", "open /g/a1.gdbtable",
          "write /g/a1.gdbtable", "fsync /g/a1.gdbtable", "open /g/a1.gdbtable", "write /g/a1.gdbtable",
          "fsync /g/a1.gdbtable"},
         {1, 2, 3, 4, 7, 8, 9}},
        // A record rewritten at each stage of a run (steps 2, 6, 10 and 14):
        // each rewrite's first and last step where the calls before or after
        // it differ, and the last rewrite whole; a call between the rewrites
        // comes again last (13).
        {rewritten({"unlink /g/a1", "unlink /g/a2", "unlink /g/a1"}), {1, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14, 15, 16}},
        // Another call on the same file, or the same call on another file, is new.
        {{"open /g/a1.gdbtable", "unlink /g/a1.gdbtable", "open /g/a2.gdbtable", "unlink /g/a1.gdbtable"}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sampled_steps(c.steps), c.chosen);
}

TEST(StepSample, AcrossRunsEachStepIsTakenInTheFirstRunThatHasIt)
{
    const std::vector<std::string> rollback{"open /g/a1.gdbtable", "write /g/a1.gdbtable", "fsync /g/a1.gdbtable",
                                            "unlink /g/b/a1.gdbtable", "rmdir /g/b"};
    const std::vector<std::vector<std::string>> runs{
        rollback,
        // Every step was taken before: the middle of its distinct ones is kept.
        rollback,
        // Its fsync is followed by another call, and another table is put
        // back; its end is the first run's.
        {"open /g/a1.gdbtable", "write /g/a1.gdbtable", "fsync /g/a1.gdbtable", "open /g/a4.gdbtable",
         "write /g/a4.gdbtable", "fsync /g/a4.gdbtable", "unlink /g/b/a1.gdbtable", "rmdir /g/b"},
        {},
    };
    EXPECT_EQ(sampled_steps_across(runs), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}, {3}, {3, 4, 5, 6, 7}, {}}));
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

TEST(StepSample, SpreadTakesAtMostSoManyFromTheFirstToTheLast)
{
    const std::vector<int> chosen{2, 3, 5, 7, 11, 13, 17};
    const struct {
        int most;
        std::vector<int> taken;
    } cases[] = {
        {0, chosen},
        {7, chosen},
        {9, chosen},
        {1, {7}},
        {2, {2, 17}},
        {3, {2, 7, 17}},
        {4, {2, 5, 11, 17}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spread(chosen, c.most), c.taken) << "at most " << c.most;
    EXPECT_EQ(spread({}, 3), std::vector<int>{});
}

TEST(StepSample, DealsTheHeaviestFirstToTheLightestPart)
{
    const struct {
        std::vector<int> weights;
        int parts;
        std::vector<int> owner;
    } cases[] = {
        {{}, 4, {}},
        {{5, 5, 5}, 1, {0, 0, 0}},
        // 30 to part 1, the 27s to parts 2 and 3, 26 to part 4; then 4 to
        // part 4, the lightest, and 3 to part 2.
        {{27, 30, 3, 26, 27, 4}, 4, {1, 0, 1, 3, 2, 3}},
        // Equal weights go round the parts in order.
        {{8, 8, 8, 8, 8}, 2, {0, 1, 0, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deal_by_weight(c.weights, c.parts), c.owner);
}

TEST(StepSample, DealtPartsDifferByNoMoreThanTheHeaviestItem)
{
    const std::vector<int> weights{3, 31, 27, 9, 27, 12, 27, 9, 6, 5, 3, 3};
    const std::vector<int> owner = deal_by_weight(weights, 4);
    std::vector<int> load(4, 0);
    for (std::size_t i = 0; i < weights.size(); ++i)
        load[static_cast<std::size_t>(owner[i])] += weights[i];
    EXPECT_LE(*std::max_element(load.begin(), load.end()) - *std::min_element(load.begin(), load.end()), 31);
}

}  // namespace
}  // namespace velkor::test::explorer
