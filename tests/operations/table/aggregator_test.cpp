/*
 * Runs the table aggregator and the statistics builder on small tables and compares the output
 * columns with literal values. For the aggregator, a test makes an input and a summary table, and
 * run() ties each output column to a function and a source field before starting it. The tests
 * rely on output rows coming in key order with null first, because columns are compared as whole
 * lists. The failing and cancelled runs also check that the output stays empty.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/table/aggregator.h"
#include "operations/table/statistics_builder.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

// The values are passed on as plain function codes, so the order matters: Count is 3, Sum is 4,
// Blanks is 11.
enum Function { None = 0, First, Last, Count, Sum, Average, Minimum, Maximum, Variance, Deviation, Range, Blanks };

class AggregatorTest : public ::testing::Test {
protected:
    // Squares in groups by "G", each with a value "V".
    ITablePtr parcels(const std::vector<Row>& rows)
    {
        return make_table(data.workspace, L"parcels", esriGeometryPolygon,
                          {{L"G", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}}, rows);
    }
    // OBJECTID, SHAPE, G, TOTAL, MEAN, N.
    ITablePtr summary(esriGeometryType type, esriFieldType total_type = esriFieldTypeDouble)
    {
        // The running number keeps table names distinct when one test needs several outputs.
        return make_table(data.workspace, L"summary" + std::to_wstring(++outputs), type,
                          {{L"G", esriFieldTypeString, 10},
                           {L"TOTAL", total_type},
                           {L"MEAN", esriFieldTypeDouble},
                           {L"N", esriFieldTypeInteger}});
    }
    // Unit square with its lower left corner at (x, y). Squares with neighbouring x share an edge
    // and merge into one rectangle.
    static std::string square(int x, int y)
    {
        const auto n = [](int v) { return std::to_string(v); };
        return "POLYGON ((" + n(x) + " " + n(y) + "," + n(x + 1) + " " + n(y) + "," + n(x + 1) + " " + n(y + 1) + "," +
            n(x) + " " + n(y + 1) + "," + n(x) + " " + n(y) + "))";
    }
    // Sets up and runs one aggregation. The input needs fields G and V, and the output G, TOTAL,
    // MEAN and N, because the positions found are used as indexes without a check.
    void run(Aggregator& aggregator, ITable* output, int geometry_mode = 0)
    {
        const long g = output->FindField(L"G");
        aggregator.set_output_table(output);
        aggregator.geometry_mode = geometry_mode;
        // One entry per output field, matched by position; {None, -1} leaves a field without a
        // summary. The vector must have its full size before the entries below are set.
        aggregator.aggregates.assign(output->Fields()->FieldCount(), aggregate_spec{None, -1});
        aggregator.aggregates[g] = {First, static_cast<std::int32_t>(aggregator.input_table()->FindField(L"G"))};
        const auto v = static_cast<std::int32_t>(aggregator.input_table()->FindField(L"V"));
        aggregator.aggregates[output->FindField(L"TOTAL")] = {Sum, v};
        aggregator.aggregates[output->FindField(L"MEAN")] = {Average, v};
        aggregator.aggregates[output->FindField(L"N")] = {Count, v};
        // Aimed at the object id: written nowhere.
        aggregator.aggregates[0] = {Count, v};
        aggregator.run(tracker);
    }

    Workspace data;
    HeadlessProgressTracker tracker;
    int outputs = 0;
};

// The rows of group b are scattered among the others, so grouping cannot depend on input order.
TEST_F(AggregatorTest, OneRowPerGroupWithMergedShapeAndSummaries)
{
    ITablePtr input = parcels({{square(0, 0), {VARIANT(L"b"), VARIANT(1)}},
                               {square(5, 5), {VARIANT::make_null(), VARIANT(7)}},
                               {square(1, 0), {VARIANT(L"b"), VARIANT(3)}},
                               {square(9, 9), {VARIANT(L"a"), VARIANT::make_null()}},
                               {square(2, 0), {VARIANT(L"b"), VARIANT::make_null()}}});
    Aggregator aggregator(ConverterInput(input), {static_cast<std::int32_t>(input->FindField(L"G"))}, false, false,
                          nullptr, -1);
    ITablePtr output = summary(esriGeometryPolygon);
    run(aggregator, output);

    EXPECT_EQ(column_values(output, L"G"), (std::vector<VARIANT>{VARIANT::make_null(), VARIANT(L"a"), VARIANT(L"b")}));
    // Group b sums 1 + 3 and passes over its null. Group a holds nothing but a null, so its sum is
    // null and not 0.
    EXPECT_EQ(column_values(output, L"TOTAL"),
              (std::vector<VARIANT>{VARIANT(7.0), VARIANT::make_null(), VARIANT(4.0)}));
    // The mean of b is 4 / 2 = 2: the null row does not enter the divisor.
    EXPECT_EQ(column_values(output, L"MEAN"), (std::vector<VARIANT>{VARIANT(7.0), VARIANT::make_null(), VARIANT(2.0)}));
    EXPECT_EQ(column_values(output, L"N"), (std::vector<VARIANT>{VARIANT(1), VARIANT(0), VARIANT(2)}));
    const auto shapes = shape_texts(output);
    ASSERT_EQ(shapes.size(), 3u);
    // The three unit squares of b, at x = 0, 1 and 2, become one 3 by 1 rectangle.
    EXPECT_TRUE(same_shape(from_wkt(shapes[2]), "POLYGON ((0 0,3 0,3 1,0 1,0 0))")) << shapes[2];
    // The count aimed at the object id would have given 1, 0, 2 here, so the ids show that it was
    // ignored.
    EXPECT_EQ(column_values(output, L"OBJECTID"), (std::vector<VARIANT>{VARIANT(1), VARIANT(2), VARIANT(3)}));
}

TEST_F(AggregatorTest, NoGroupFieldsMakeOneGroupAndNoRowsMakeNone)
{
    ITablePtr input =
        parcels({{square(0, 0), {VARIANT(L"x"), VARIANT(2)}}, {square(4, 0), {VARIANT(L"y"), VARIANT(5)}}});
    // With no group fields the different G values do not split the rows: 2 + 5 = 7 over two rows.
    // The output has no geometry, so the run also covers summaries without shapes.
    Aggregator all(ConverterInput(input), {}, false, false, nullptr, -1);
    ITablePtr output = summary(esriGeometryNull);
    run(all, output);
    EXPECT_EQ(column_values(output, L"TOTAL"), std::vector<VARIANT>{VARIANT(7.0)});
    EXPECT_EQ(column_values(output, L"N"), std::vector<VARIANT>{VARIANT(2)});

    ITablePtr empty = make_table(data.workspace, L"empty", esriGeometryPolygon,
                                 {{L"G", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}});
    // An input without rows gives no groups, so not even a row with a zero count appears.
    Aggregator none(ConverterInput(empty), {1}, false, false, nullptr, -1);
    ITablePtr nothing = summary(esriGeometryPolygon);
    run(none, nothing);
    EXPECT_TRUE(column_values(nothing, L"N").empty());
}

TEST_F(AggregatorTest, ObjectIdGroupFieldMakesEveryRowItsOwnGroup)
{
    ITablePtr input =
        parcels({{square(0, 0), {VARIANT(L"b"), VARIANT(1)}}, {square(1, 0), {VARIANT(L"b"), VARIANT(3)}}});
    // Field 0 is the object id. Both rows have G = b and touching squares, yet the totals stay 1
    // and 3 instead of merging to 4.
    Aggregator aggregator(ConverterInput(input), {0, static_cast<std::int32_t>(input->FindField(L"G"))}, false, false,
                          nullptr, -1);
    ITablePtr output = summary(esriGeometryPolygon);
    run(aggregator, output);
    EXPECT_EQ(column_values(output, L"TOTAL"), (std::vector<VARIANT>{VARIANT(1.0), VARIANT(3.0)}));
}

TEST_F(AggregatorTest, ASumThatDoesNotFitALongFieldFailsTheRunAndWritesNothing)
{
    // 2147483647 + 1 is one more than a 32-bit signed field can hold.
    ITablePtr input =
        parcels({{square(0, 0), {VARIANT(L"b"), VARIANT(2147483647)}}, {square(1, 0), {VARIANT(L"b"), VARIANT(1)}}});
    Aggregator aggregator(ConverterInput(input), {static_cast<std::int32_t>(input->FindField(L"G"))}, false, false,
                          nullptr, -1);
    ITablePtr output = summary(esriGeometryPolygon, esriFieldTypeInteger);
    EXPECT_THROW(run(aggregator, output), velkor::exception);
    EXPECT_TRUE(column_values(output, L"N").empty());
}

TEST_F(AggregatorTest, PointGroupsGetTheHullsOfTheirPointsInKeyOrder)
{
    const VARIANT null = VARIANT::make_null();
    // Group b has six rows: a corner in each of four, the inner point (1 1) with a null value, and
    // an empty shape with the value 6.
    ITablePtr input = make_table(data.workspace, L"points", esriGeometryPoint,
                                 {{L"G", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}},
                                 {{"POINT (0 0)", {VARIANT(L"b"), VARIANT(1)}},
                                  {"POINT (7 7)", {null, VARIANT(2)}},
                                  {"POINT (2 0)", {VARIANT(L"b"), VARIANT(3)}},
                                  {"POINT (5 5)", {VARIANT(L"a"), null}},
                                  {"POINT (2 2)", {VARIANT(L"b"), VARIANT(4)}},
                                  {"POINT (1 1)", {VARIANT(L"b"), null}},
                                  {"", {VARIANT(L"b"), VARIANT(6)}},
                                  {"POINT (0 2)", {VARIANT(L"b"), VARIANT(5)}},
                                  {"POINT (9 7)", {null, VARIANT(8)}}});
    const auto g = static_cast<std::int32_t>(input->FindField(L"G"));
    // Both geometry modes have to give the same rows and the same hull for this input.
    for (const int mode : {2, 3}) {
        Aggregator aggregator(ConverterInput(input), {g}, false, false, nullptr, -1);
        ITablePtr output = summary(esriGeometryPolygon);
        run(aggregator, output, mode);

        EXPECT_EQ(column_values(output, L"G"), (std::vector<VARIANT>{null, VARIANT(L"a"), VARIANT(L"b")}));
        // Group b adds 1 + 3 + 4 + 6 + 5 = 19: the row with the empty shape adds to the sum though
        // it has no point for the hull. The null group adds 2 + 8.
        EXPECT_EQ(column_values(output, L"TOTAL"), (std::vector<VARIANT>{VARIANT(10.0), null, VARIANT(19.0)}));
        EXPECT_EQ(column_values(output, L"N"), (std::vector<VARIANT>{VARIANT(2), VARIANT(0), VARIANT(5)}));
        const auto shapes = shape_texts(output);
        ASSERT_EQ(shapes.size(), 3u);
        // The hull is the 2 by 2 square; (1 1) lies inside it and leaves no vertex.
        EXPECT_TRUE(same_shape(from_wkt(shapes[2]), "POLYGON ((0 0,2 0,2 2,0 2,0 0))")) << shapes[2];
    }
    // A definition query still applies to the rows read.
    Aggregator queried(ConverterInput(input, nullptr, L"V > 2"), {g}, false, false, nullptr, -1);
    ITablePtr output = summary(esriGeometryPolygon);
    run(queried, output, 2);
    // V > 2 drops group a altogether, since a comparison with null is not true. The null group
    // keeps the value 8 alone, and b keeps 3, 4, 6 and 5.
    EXPECT_EQ(column_values(output, L"G"), (std::vector<VARIANT>{null, VARIANT(L"b")}));
    EXPECT_EQ(column_values(output, L"N"), (std::vector<VARIANT>{VARIANT(1), VARIANT(4)}));
}

TEST_F(AggregatorTest, CancelWhilePointsAreSortedWritesNothing)
{
    ITablePtr input = make_table(
        data.workspace, L"points", esriGeometryPoint, {{L"G", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}},
        {{"POINT (0 0)", {VARIANT(L"b"), VARIANT(1)}}, {"POINT (1 0)", {VARIANT(L"a"), VARIANT(2)}}});
    Aggregator aggregator(ConverterInput(input), {static_cast<std::int32_t>(input->FindField(L"G"))}, false, false,
                          nullptr, -1);
    ITablePtr output = summary(esriGeometryPolygon);
    // Requested before the run starts, so the outcome does not depend on timing. The fixture, and
    // with it the tracker, is new for each test, so the request does not carry over.
    tracker.request_cancel();
    EXPECT_THROW(run(aggregator, output, 2), velkor::OperationCancelledException);
    EXPECT_TRUE(column_values(output, L"N").empty());
}

// Reuses the workspace, tracker and parcels() of the aggregator tests. Here an output row stands
// for an examined field and not for a group.
class StatisticsBuilderTest : public AggregatorTest {
protected:
    // FIELD (name), TYPE, N, SUM, BLANKS.
    ITablePtr statistics_table()
    {
        // All columns are text, so counts and sums are compared as strings. Without a shape field,
        // FIELD is at index 1 and BLANKS at index 5.
        return make_table(data.workspace, L"stats", esriGeometryNull,
                          {{L"FIELD", esriFieldTypeString, 20},
                           {L"TYPE", esriFieldTypeString, 20},
                           {L"N", esriFieldTypeString, 20},
                           {L"SUM", esriFieldTypeString, 20},
                           {L"BLANKS", esriFieldTypeString, 20}});
    }
};

TEST_F(StatisticsBuilderTest, OneRowPerExaminedFieldOverAllRows)
{
    ITablePtr input = parcels({{square(0, 0), {VARIANT(L""), VARIANT(2)}},
                               {square(1, 0), {VARIANT(L"b"), VARIANT(4)}},
                               {square(2, 0), {VARIANT::make_null(), VARIANT(9)}}});
    ITablePtr output = statistics_table();
    StatisticsBuilder builder(ConverterInput(input), false);
    builder.set_output_table(output);
    const auto g = static_cast<std::int32_t>(input->FindField(L"G"));
    const auto v = static_cast<std::int32_t>(input->FindField(L"V"));
    // V is listed twice on purpose: a repeated field gives a repeated row.
    builder.examined_fields = {g, v, v};
    // Pairs of a property code and an output field: here code 1 puts the field's name in FIELD and
    // code 3 its type in TYPE.
    builder.properties = {{1, 1}, {3, 2}};
    // Each entry holds a function, a source field and an output field. The list runs through the
    // examined fields in order, three entries for each, nine in total. A source of -1 keeps the
    // place of the sum for G, so that the groups stay equally long.
    builder.statistics = {{Count, g, 3}, {Sum, -1, 4}, {Blanks, g, 5},  // G: no sum of text
                          {Count, v, 3}, {Sum, v, 4},  {Blanks, v, 5}, {Count, v, 3}, {Sum, v, 4}, {Blanks, v, 5}};
    builder.run(tracker);
    EXPECT_EQ(column_values(output, L"FIELD"), (std::vector<VARIANT>{VARIANT(L"G"), VARIANT(L"V"), VARIANT(L"V")}));
    EXPECT_EQ(column_values(output, L"TYPE"),
              (std::vector<VARIANT>{VARIANT(L"String"), VARIANT(L"Integer"), VARIANT(L"Integer")}));
    // G counts 2 of its 3 rows because the null is left out; V counts 3 and sums 2 + 4 + 9 = 15.
    EXPECT_EQ(column_values(output, L"N"), (std::vector<VARIANT>{VARIANT(L"2"), VARIANT(L"3"), VARIANT(L"3")}));
    EXPECT_EQ(column_values(output, L"SUM"), (std::vector<VARIANT>{VARIANT(L""), VARIANT(L"15"), VARIANT(L"15")}));
    EXPECT_EQ(column_values(output, L"BLANKS"), (std::vector<VARIANT>{VARIANT(L"1"), VARIANT(L"0"), VARIANT(L"0")}));
}

TEST_F(StatisticsBuilderTest, RefusesRunsItCannotLayOut)
{
    ITablePtr input = parcels({{square(0, 0), {VARIANT(L"a"), VARIANT(2)}}});
    ITablePtr output = statistics_table();
    StatisticsBuilder no_fields(ConverterInput(input), false);
    no_fields.set_output_table(output);
    EXPECT_THROW(no_fields.run(tracker), velkor::exception);

    StatisticsBuilder uneven(ConverterInput(input), false);
    uneven.set_output_table(output);
    uneven.examined_fields = {1, 2};
    // Three statistics cannot be shared evenly between two examined fields, so there is no way to
    // tell which entries belong to which row.
    uneven.statistics = {{Count, 1, 3}, {Count, 2, 3}, {Sum, 2, 4}};
    EXPECT_THROW(uneven.run(tracker), velkor::exception);
    // Both refused runs had this table as their output, so one check covers them.
    EXPECT_TRUE(column_values(output, L"N").empty());
}

}  // namespace
}  // namespace velkor::test
