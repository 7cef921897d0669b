/*
 * Checks the progress tracker that works without a window: its bars, the texts it collects and its
 * cancellation. A tracker makes progressors with one bar or with a step bar and a total bar, and
 * their messages end up in the tracker's single list of texts. A cancel request goes the other
 * way, from the tracker to its progressors, and takes effect when a running loop asks for it.
 * Nothing stops a loop that does not ask.
 */
#include "core/progress_tracker_headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/exception.h"

namespace {

using velkor::HeadlessProgressTracker;
using Text = HeadlessProgressTracker::Text;
using TextKind = HeadlessProgressTracker::TextKind;

// One bar of a progressor, so the same cases run on the step bar and the
// total bar.
struct Bar {
    // Sets both limits and also puts the position back to the minimum.
    std::function<void(int, int)> range;
    std::function<void(int)> set_position;
    std::function<int()> position;
    std::function<int()> minimum;
    std::function<int()> maximum;
};

Bar step_bar(velkor::Progressor& p)
{
    // The functions hold a reference to the progressor, so a Bar must not be used after its
    // progressor is gone.
    return {[&p](int a, int b) { p.range(a, b); }, [&p](int n) { p.position(n); }, [&p] { return p.position(); },
            [&p] { return p.min_position(); }, [&p] { return p.max_position(); }};
}

Bar total_bar(velkor::MultiProgressor& p)
{
    // The same calls on the second bar of a multi progressor; its step bar is reached through
    // step_bar.
    return {[&p](int a, int b) { p.total_range(a, b); }, [&p](int n) { p.total_position(n); },
            [&p] { return p.total_position(); }, [&p] { return p.total_min_position(); },
            [&p] { return p.total_max_position(); }};
}

struct RangeCase {
    const char* name;
    // Run on a new bar; the three numbers after it are what the bar must show afterwards.
    std::function<void(Bar&)> steps;
    int minimum;
    int maximum;
    int position;
};

// A new bar runs from 0 to 100 and stands at 0. Positions outside the limits are moved to the
// nearer one: 70 in 0..50 gives 50. A reversed range keeps its first number for both limits, so
// 10, 5 becomes 10..10 and -3 is raised to 10.
const RangeCase range_cases[] = {
    {"new", [](Bar&) {}, 0, 100, 0},
    {"position inside", [](Bar& b) { b.set_position(42); }, 0, 100, 42},
    {"range resets position",
     [](Bar& b) {
         b.set_position(20);
         b.range(5, 8);
     },
     5, 8, 5},
    {"reversed range collapses", [](Bar& b) { b.range(10, 5); }, 10, 10, 10},
    {"below collapsed range",
     [](Bar& b) {
         b.range(10, 5);
         b.set_position(-3);
     },
     10, 10, 10},
    {"above maximum",
     [](Bar& b) {
         b.range(0, 50);
         b.set_position(70);
     },
     0, 50, 50},
    {"below minimum",
     [](Bar& b) {
         b.range(-5, 5);
         b.set_position(-9);
     },
     -5, 5, -5},
    {"at maximum",
     [](Bar& b) {
         b.range(0, 3);
         b.set_position(3);
     },
     0, 3, 3},
};

TEST(HeadlessProgressTracker, BarsKeepClampedPositions)
{
    enum class Which { simple, multi_step, multi_total };
    for (const Which which : {Which::simple, Which::multi_step, Which::multi_total}) {
        for (const RangeCase& c : range_cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(which)) + ": " + c.name);
            // A new tracker and new progressors for each case, so no limits or positions carry
            // over from the one before.
            HeadlessProgressTracker tracker;
            const auto simple = tracker.create_progressor();
            const auto multi = tracker.create_multi_progressor();
            Bar bar = which == Which::simple ? step_bar(*simple)
                : which == Which::multi_step ? step_bar(*multi)
                                             : total_bar(*multi);
            c.steps(bar);
            EXPECT_EQ(bar.minimum(), c.minimum);
            EXPECT_EQ(bar.maximum(), c.maximum);
            EXPECT_EQ(bar.position(), c.position);
        }
    }
}

TEST(HeadlessProgressTracker, TwoBarsAreIndependent)
{
    HeadlessProgressTracker tracker;
    auto p = tracker.create_multi_progressor();
    // The two ranges differ, so a value that leaked from one bar to the other would show.
    p->range(0, 10);
    p->position(4);
    p->total_range(0, 3);
    p->total_position(2);
    EXPECT_EQ(p->position(), 4);
    EXPECT_EQ(p->max_position(), 10);
    EXPECT_EQ(p->total_position(), 2);
    EXPECT_EQ(p->total_max_position(), 3);
}

TEST(HeadlessProgressTracker, TextsReachTheSinkInOrder)
{
    HeadlessProgressTracker tracker;
    auto simple = tracker.create_progressor();
    auto multi = tracker.create_multi_progressor();

    simple->message(L"Converting 3 features");
    simple->animation_type(7);
    tracker.report_text(L"");
    tracker.report_text(L"Measure unit: Meters");
    multi->total_message(L"Layer 1 of 2");
    tracker.report_warning(L"");
    tracker.report_warning(L"Row 5 skipped: \u00e9t\u00e9");
    multi->message(L"Exporting");

    // Eight calls leave five entries: the two empty texts and the animation type add nothing. Step
    // messages, total messages and texts reported on the tracker share one list in call order, and
    // just the warning has its own kind.
    const std::vector<Text> expected = {
        {TextKind::message, L"Converting 3 features"},
        {TextKind::message, L"Measure unit: Meters"},
        {TextKind::message, L"Layer 1 of 2"},
        {TextKind::warning, L"Row 5 skipped: \u00e9t\u00e9"},
        {TextKind::message, L"Exporting"},
    };
    EXPECT_EQ(tracker.texts(), expected);
}

TEST(HeadlessProgressTracker, GivesNoCancelTracker)
{
    HeadlessProgressTracker tracker;
    // The result is null, so callers have to work without a cancel tracker.
    EXPECT_FALSE(tracker.track_cancel(L"Sorting 10 rows", 10, 0));
}

TEST(HeadlessProgressTracker, ProgressorsOutliveTheTracker)
{
    std::unique_ptr<velkor::MultiProgressor> progressor;
    {
        HeadlessProgressTracker tracker;
        progressor = tracker.create_multi_progressor();
        // Cancelled before the tracker is destroyed. The progressor still knows it afterwards, so
        // it must not depend on the tracker object being alive, and sending messages must stay
        // possible too.
        tracker.request_cancel();
    }
    progressor->message(L"still here");
    progressor->total_message(L"still here");
    EXPECT_TRUE(progressor->cancelled());
}

// A row loop the way the converters run one: process, check, advance.
// Returns the rows processed.
int run_rows(velkor::ProgressTracker& tracker, int rows, const std::function<void(int)>& process)
{
    const auto progressor = tracker.create_progressor();
    progressor->message(L"Converting rows");
    progressor->range(0, rows);
    int done = 0;
    for (int row = 0; row < rows; ++row) {
        process(row);
        ++done;
        // The check follows the work, so the row during which the cancel arrives is finished and
        // counted. The position does not advance for it, as the exception comes first.
        if (progressor->cancelled())
            throw velkor::OperationCancelledException(L"cancelled at " + std::to_wstring(done));
        progressor->position(progressor->position() + 1);
    }
    return done;
}

TEST(HeadlessProgressTracker, CancellationStopsTheRunAtTheNextCheck)
{
    struct Case {
        int cancel_at_row;  // -1: never
        bool from_other_thread;
        int rows_done;
    };
    // A cancel at row 3 gives four processed rows, 0 to 3. At row 5, the last one, all six are
    // processed and the run still throws, because the check follows that row too.
    const Case cases[] = {{-1, false, 6}, {0, false, 1}, {3, false, 4}, {5, false, 6}, {2, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel_at_row);
        HeadlessProgressTracker tracker;
        // Counted outside run_rows, since its return value is lost when it throws.
        int processed = 0;
        auto process = [&](int row) {
            ++processed;
            if (row != c.cancel_at_row)
                return;
            // The join makes sure that the request is complete before the row ends, so the very
            // next check sees it and the count stays exact.
            if (c.from_other_thread)
                std::thread([&tracker] { tracker.request_cancel(); }).join();
            else
                tracker.request_cancel();
        };
        if (c.cancel_at_row < 0) {
            EXPECT_EQ(run_rows(tracker, 6, process), 6);
            EXPECT_FALSE(tracker.cancelled());
        } else {
            EXPECT_THROW(run_rows(tracker, 6, process), velkor::OperationCancelledException);
            EXPECT_TRUE(tracker.cancelled());
        }
        EXPECT_EQ(processed, c.rows_done);
    }
}

TEST(HeadlessProgressTracker, CancelReachesEveryProgressor)
{
    HeadlessProgressTracker tracker;
    auto before = tracker.create_progressor();
    EXPECT_FALSE(before->cancelled());
    tracker.request_cancel();
    // Made after the request and yet cancelled from the start: the request belongs to the tracker,
    // not to the progressors that existed at the time.
    auto after = tracker.create_multi_progressor();
    EXPECT_TRUE(before->cancelled());
    EXPECT_TRUE(after->cancelled());
}

}  // namespace
