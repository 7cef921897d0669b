/*
 * Checks how progressors are made and advanced, and that work still runs when the tracker has none
 * to give. The headless tracker returns a real progressor and records its texts, while the fake
 * one returns null from each of the calls made here. Code that takes a tracker therefore has to
 * accept a null progressor.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "operations/fake_progress_tracker.h"
#include "operations/progress_functions.h"
#include "operations/table_restructurer.h"
#include "tests/operations/converter_fixture.h"

namespace velkor::test {
namespace {

TEST(ProgressFunctions, MultiProgressorStartsWithTotalsSet)
{
    HeadlessProgressTracker tracker;
    auto progressor = make_multi_progressor(tracker, L"Exporting 3 layer(s) ...", 3, 4);
    ASSERT_TRUE(progressor);
    EXPECT_EQ(progressor->total_min_position(), 0);
    EXPECT_EQ(progressor->total_max_position(), 3);
    EXPECT_EQ(tracker.texts().at(0).text, L"Exporting 3 layer(s) ...");

    advance_total_progress(*progressor, 1);
    advance_total_progress(*progressor, 1);
    EXPECT_EQ(progressor->total_position(), 2);
    tracker.request_cancel();
    try {
        // The cancel request does not interrupt anything by itself; it shows as an exception at
        // the next advance. That advance is not counted, so the position stays at 2.
        advance_total_progress(*progressor, 1);
        FAIL();
    } catch (const OperationCancelledException& cancelled) {
        EXPECT_EQ(cancelled.message(), L"Operation was cancelled");
    }
    EXPECT_EQ(progressor->total_position(), 2);

    // A total of 0 still gives a progressor, with an empty range from 0 to 0.
    auto open_ended = make_multi_progressor(tracker, L"", 0, 0);
    EXPECT_EQ(open_ended->total_max_position(), 0);
}

TEST(ProgressFunctions, TrackerWithoutProgressorsRunsConvertersSilently)
{
    FakeProgressTracker fake;
    EXPECT_EQ(make_progressor(fake, L"text", 10, 0), nullptr);
    EXPECT_EQ(make_multi_progressor(fake, L"text", 10, 0), nullptr);
    EXPECT_EQ(fake.track_cancel(L"text", 1, 0), nullptr);

    GeoPackagePair files;
    ITablePtr input = create_table(files.input, L"input", esriGeometryNull, {{L"V", esriFieldTypeInteger}});
    add_rows(input, {{"", {VARIANT(1)}}, {"", {VARIANT(2)}}});
    ITablePtr output = create_table(files.output, L"output", esriGeometryNull, {{L"V", esriFieldTypeInteger}});
    TableRestructurer copy(input, false, nullptr);
    copy.set_output(output);
    copy.rules = copy_rules(input, output);
    // The copy has to finish with the fake tracker too, so both rows must arrive although no
    // progress can be shown.
    copy.run(fake);
    EXPECT_EQ(column_values(output, L"V"), (std::vector<VARIANT>{VARIANT(1), VARIANT(2)}));
}

}  // namespace
}  // namespace velkor::test
