/*
 * Applies one random sequence of operations to IsolinePointMap and std::map and requires the same
 * answers from both. The fixed seed makes a failure repeatable.
 */
#include "operations/surface/isoline_point_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Random inserts and erases over a small area, so that probe runs collide,
// wrap around and shift back on erase, checked against std::map.
TEST(IsolinePointMap, BehavesLikeAMapThroughInsertsAndErases)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-40, 40);
    std::uniform_int_distribution<int> action(0, 2);
    IsolinePointMap map;
    std::map<std::pair<int, int>, IsolinePointMap::Value> reference;
    for (IsolinePointMap::Value step = 0; step < 50000; ++step) {
        // There are 81 * 81 = 6561 possible keys for 50000 steps, so points come back often and
        // both repeated inserts and erases of absent points occur.
        const IsolinePoint point{coordinate(random) * 1000, coordinate(random)};
        const std::pair<int, int> key{point.x, point.y};
        if (action(random) == 0) {
            map.erase(point);
            reference.erase(key);
        } else {
            // Both report whether the key was new. An existing key keeps its old value, which the
            // lookups below would reveal, since the value is the step number.
            EXPECT_EQ(map.try_emplace(point, step), reference.emplace(key, step).second);
        }
        // Looks up 81 points, one per x with a random y, so present and absent keys are both
        // tried.
        if (step % 97 == 0) {
            for (int x = -40; x <= 40; ++x) {
                const IsolinePoint probe{x * 1000, coordinate(random)};
                const auto expected = reference.find({probe.x, probe.y});
                const IsolinePointMap::Value* found = map.find(probe);
                ASSERT_EQ(found != nullptr, expected != reference.end()) << step;
                if (found) {
                    EXPECT_EQ(*found, expected->second);
                }
            }
        }
    }
}

}  // namespace
