/*
 * Checks that texts given to a tracker or to a progressor made by it land in one shared message
 * list, that progressors hold their positions inside their ranges, and that a cancel reaches both
 * kinds of object. The tracker is built from a cancel object and a message list, and each test
 * passes null for the ones it does not need. Progressors are then asked for through the tracker,
 * so what they report and whether they are cancelled depend on what the tracker was given.
 */
#include <gtest/gtest.h>

#include "geoprocessing/gp_progress_tracker.h"
#include "platform/com/cancel_tracker.h"

namespace {

TEST(GpProgressTracker, TextsAndWarningsBecomeMessages)
{
    IGPMessagesPtr messages = gp::new_messages();
    gputils::GpProgressTracker tracker(nullptr, messages);
    tracker.report_text(L"");
    tracker.report_warning(L"");
    // Empty texts add nothing, so the first real text below has index 0.
    EXPECT_EQ(messages->Count(), 0);
    tracker.report_text(L"Schätzung");
    tracker.report_warning(L"skipped 2 features");
    tracker.error(L"broken");
    auto progressor = tracker.create_progressor();
    progressor->message(L"Converting");
    ASSERT_EQ(messages->Count(), 4);
    EXPECT_EQ(messages->GetMessage(0)->Description(), L"Schätzung");
    EXPECT_EQ(messages->GetMessage(1)->Type(), esriGPMessageTypeWarning);
    EXPECT_EQ(messages->GetMessage(2)->ErrorCode(), E_FAIL);
    EXPECT_EQ(messages->GetMessage(3)->Description(), L"Converting");
    EXPECT_FALSE(tracker.track_cancel(L"", 0, 0));

    // Without a message list everything is dropped.
    gputils::GpProgressTracker silent(nullptr, nullptr);
    silent.report_text(L"lost");
    silent.create_multi_progressor()->total_message(L"lost");
    EXPECT_FALSE(silent.cancelled());
}

TEST(GpProgressTracker, ProgressorsKeepTheirPositionsInRange)
{
    gputils::GpProgressTracker tracker(nullptr, nullptr);
    auto progressor = tracker.create_multi_progressor();
    EXPECT_EQ(progressor->min_position(), 0);
    EXPECT_EQ(progressor->max_position(), 100);
    EXPECT_EQ(progressor->position(), 0);
    // A maximum below the minimum is raised to it: 10 to 5 becomes 10 to 10, and position -3 then
    // ends at 10.
    progressor->range(10, 5);
    EXPECT_EQ(progressor->min_position(), 10);
    EXPECT_EQ(progressor->max_position(), 10);
    progressor->position(-3);
    EXPECT_EQ(progressor->position(), 10);
    // The total has a range of its own: 9 within 0 to 4 becomes 4.
    progressor->total_range(0, 4);
    progressor->total_position(9);
    EXPECT_EQ(progressor->total_position(), 4);
}

TEST(GpProgressTracker, CancellingTheTrackerReachesEveryProgressor)
{
    ITrackCancelPtr track_cancel = com::make<CancelTracker>();
    gputils::GpProgressTracker tracker(track_cancel, nullptr);
    // The progressor is made before the cancel, so it has to ask for the state when called; a copy
    // taken at creation would stay false.
    auto progressor = tracker.create_progressor();
    EXPECT_FALSE(progressor->cancelled());
    track_cancel->Cancel();
    EXPECT_TRUE(progressor->cancelled());
    EXPECT_TRUE(tracker.cancelled());
    EXPECT_TRUE(tracker.track_cancel(L"", 0, 0) == track_cancel);
}

}  // namespace
