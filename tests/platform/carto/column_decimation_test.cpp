/*
 * Feeds point runs to a ColumnDecimation and compares what it leaves in the output vector. Points
 * go in through add(), in line order, and finish() closes the last run, whose last point cannot be
 * known before.
 */
#include "platform/carto/draw/column_decimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace carto::test {
namespace {

TEST(ColumnDecimationTest, KeepsTheFirstLowestHighestAndLastOfEachColumnInTheirOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<QPointF> points;
        std::vector<QPointF> kept;
    } cases[] = {
        {"one point a column stays whole", {{0.5, 1}, {1.5, 2}, {2.5, 3}}, {{0.5, 1}, {1.5, 2}, {2.5, 3}}},
        {"a run shrinks to its first, lowest, highest and last",
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 4}, {0.5, 6}, {1.2, 3}},
         {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.5, 6}, {1.2, 3}}},
        {"the lowest and highest stay in the order the line visits them",
         {{0.1, 5}, {0.2, 1}, {0.3, 4}, {0.4, 9}, {0.5, 6}},
         {{0.1, 5}, {0.2, 1}, {0.4, 9}, {0.5, 6}}},
        {"an end that is also an extreme is kept once", {{0.1, 9}, {0.2, 5}, {0.3, 1}}, {{0.1, 9}, {0.3, 1}}},
        {"a column left and come back to is a new run",
         {{0.1, 1}, {0.2, 2}, {0.3, 3}, {1.5, 0}, {0.4, 8}, {0.5, 9}},
         {{0.1, 1}, {0.3, 3}, {1.5, 0}, {0.4, 8}, {0.5, 9}}},
        {"columns start at the origin", {{-0.6, 1}, {-0.4, 2}, {-0.2, 3}}, {{-0.6, 1}, {-0.4, 2}, {-0.2, 3}}},
    };
    for (const auto& c : cases) {
        // Starts with a stray point that no case expects, so the output must be emptied before
        // use.
        std::vector<QPointF> kept{{99, 99}};
        // With the origin at -0.5, x = -0.6 falls in one column and -0.4 and -0.2 in the next, so
        // all three points stay. With the origin at 0 they would share a column and the middle one
        // would go. The case is picked by its name, which must match the table.
        ColumnDecimation columns(kept, c.name == std::string("columns start at the origin") ? -0.5 : 0, 1);
        for (const QPointF& p : c.points)
            columns.add(p);
        columns.finish();
        EXPECT_EQ(kept, c.kept) << c.name;
    }
    // A point that is not finite is a run of its own, and its neighbours stay.
    std::vector<QPointF> kept;
    ColumnDecimation columns(kept, 0, 1);
    for (const QPointF& p : {QPointF(0.1, 1), QPointF(0.2, nan), QPointF(0.3, 2), QPointF(nan, 3), QPointF(0.4, 4)})
        columns.add(p);
    columns.finish();
    // Only the size is compared, because NaN equals nothing, itself included.
    EXPECT_EQ(kept.size(), 5u);
}

}  // namespace
}  // namespace carto::test
