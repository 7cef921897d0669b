// The guard that sets a window's "updating" flag around work that sends
// notifications: the old value comes back however the work ends.
#include "platform/ui/scoped_value.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ScopedValue, TheOldValueComesBackWhenTheWorkThrows)
{
    bool updating = false;
    try {
        const ui::scoped_value guard(updating, true);
        EXPECT_TRUE(updating);
        throw std::runtime_error("a failed call inside the update");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(updating);
}

TEST(ScopedValue, NestedGuardsAndAnEarlyRestoreKeepTheOuterValue)
{
    bool updating = false;
    {
        ui::scoped_value outer(updating, true);
        {
            const ui::scoped_value inner(updating, true);
        }
        EXPECT_TRUE(updating) << "the inner guard puts back the outer one's value";
        outer.restore();
        EXPECT_FALSE(updating);
        updating = true;  // set again after the restore: the guard leaves it alone
    }
    EXPECT_TRUE(updating);
}

}  // namespace
