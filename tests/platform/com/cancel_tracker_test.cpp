/*
 * Checks that a CancelTracker lets work continue until Cancel is called, then stays cancelled, and
 * starts without a progressor.
 */
#include "platform/com/cancel_tracker.h"

#include <gtest/gtest.h>

namespace {

TEST(CancelTracker, ContinuesUntilCancelled)
{
    ITrackCancelPtr tracker = com::make<CancelTracker>();
    EXPECT_TRUE(tracker->Continue());
    EXPECT_TRUE(tracker->Continue());
    tracker->Cancel();
    EXPECT_FALSE(tracker->Continue());
    EXPECT_FALSE(tracker->Continue());
    EXPECT_FALSE(tracker->Progressor());
}

}  // namespace
