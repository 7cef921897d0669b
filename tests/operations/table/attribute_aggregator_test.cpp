/*
 * Tests the single-column aggregators directly, without a grouping run around them. Rows are
 * written to a real table, read back and fed to an aggregator made from a function code and a
 * field index, and its result is then compared by value and often by variant type. Two factories
 * are covered: one makes statistics for a source field, the other also takes the type of the
 * output field and holds the result to it. Nulls, resets, overflow, text and unknown codes each
 * have their own test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/exception.h"
#include "core/bad_variant_cast.h"
#include "operations/table/make_attribute_aggregator.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

// Numbering starts at 1, so Range is 10 and Blanks is 11; the factory test at the end uses these
// numbers directly.
enum Statistic { First = 1, Last, Count, Sum, Average, Minimum, Maximum, Variance, Deviation, Range, Blanks };

class AttributeAggregatorTest : public ::testing::Test {
protected:
    // Rows of a table with a double "V", a long "L" and a text "S".
    std::vector<IRowPtr> rows_of(const std::vector<Row>& rows)
    {
        // Replaces the table that field() looks in, so field indexes must be asked for after this
        // call.
        table = make_table(workspace.workspace, L"values" + std::to_wstring(++tables), esriGeometryNull,
                           {{L"V", esriFieldTypeDouble}, {L"L", esriFieldTypeInteger}, {L"S", esriFieldTypeString, 20}},
                           rows);
        std::vector<IRowPtr> result;
        // False asks for a cursor that does not recycle. A recycling one may reuse a single row
        // object, and the rows kept in the result would then all show the same values.
        ICursorPtr cursor = table->Search(nullptr, false);
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
            result.push_back(row);
        return result;
    }
    // Fills V alone; nullopt becomes a null value.
    static std::vector<Row> doubles(const std::vector<std::optional<double>>& values)
    {
        std::vector<Row> rows;
        for (const auto& value : values)
            rows.push_back({"", {value ? VARIANT(*value) : VARIANT::make_null()}});
        return rows;
    }
    long field(const wchar_t* name) { return table->FindField(name); }
    // Makes a new aggregator for each call, so no state passes from one statistic to the next.
    VARIANT statistic(int code, const wchar_t* name, const std::vector<IRowPtr>& rows)
    {
        auto aggregator = make_statistics_aggregator({code, static_cast<std::int32_t>(field(name)), 0});
        for (const IRowPtr& row : rows)
            aggregator->add(row);
        return aggregator->result();
    }

    Workspace workspace;
    ITablePtr table;
    int tables = 0;
};

TEST_F(AttributeAggregatorTest, SummariesOfEightValues)
{
    // The mean is 40 / 8 = 5 and the squared distances from it add up to 9 + 1 + 1 + 1 + 0 + 0 + 4
    // + 16 = 32. Dividing by 7, one less than the count, gives the sample variance.
    const auto rows = rows_of(doubles({2, 4, 4, 4, 5, 5, 7, 9}));
    const struct {
        int code;
        double expected;
    } cases[] = {{First, 2},
                 {Last, 9},
                 {Count, 8},
                 {Sum, 40},
                 {Average, 5},
                 {Minimum, 2},
                 {Maximum, 9},
                 {Variance, 32.0 / 7},
                 {Range, 7},
                 {Blanks, 0},
                 {Deviation, std::sqrt(32.0 / 7)}};
    for (const auto& c : cases) {
        const VARIANT result = statistic(c.code, L"V", rows);
        VARIANT number;
        // Results differ in type, counts being unsigned integers, so they are converted to double
        // before comparing.
        ASSERT_TRUE(SUCCEEDED(VariantChangeType(number, result, 0, VT_R8))) << c.code;
        EXPECT_NEAR(number.dblVal(), c.expected, 1e-12) << c.code;
    }
    EXPECT_EQ(statistic(Count, L"V", rows).vt(), VT_UI4);
}

// With no values to work on, a count is a real 0 while the other statistics are unknown and so
// null. Nulls do not count as blanks either.
TEST_F(AttributeAggregatorTest, NullOnlyGroupsGiveZeroCountsAndNullStatistics)
{
    const auto rows = rows_of(doubles({std::nullopt, std::nullopt}));
    for (int code : {First, Last, Sum, Average, Minimum, Maximum, Variance, Deviation, Range})
        EXPECT_EQ(statistic(code, L"V", rows).vt(), VT_NULL) << code;
    EXPECT_EQ(statistic(Count, L"V", rows), VARIANT(0u));
    EXPECT_EQ(statistic(Blanks, L"V", rows), VARIANT(0u));
}

TEST_F(AttributeAggregatorTest, OneValueAndNullsAroundValues)
{
    const auto one = rows_of(doubles({3.5}));
    // The sample variance divides by n - 1, which is 0 for one value, so the result is null. The
    // range of one value is a proper 0.
    EXPECT_EQ(statistic(Variance, L"V", one).vt(), VT_NULL);
    EXPECT_EQ(statistic(Deviation, L"V", one).vt(), VT_NULL);
    EXPECT_EQ(statistic(Average, L"V", one), VARIANT(3.5));
    EXPECT_EQ(statistic(Range, L"V", one), VARIANT(0.0));

    const auto gaps = rows_of(doubles({std::nullopt, 3, std::nullopt, 8, std::nullopt}));
    // First and Last mean the first and last value that is not null, here 3 and 8, though the rows
    // begin and end with nulls.
    EXPECT_EQ(statistic(First, L"V", gaps), VARIANT(3.0));
    EXPECT_EQ(statistic(Last, L"V", gaps), VARIANT(8.0));
}

TEST_F(AttributeAggregatorTest, ResetGivesTheResultsOfFreshAggregators)
{
    const auto rows = rows_of(doubles({1e9 + 1, 1e9 + 2, 1e9 + 3}));
    for (int code : {Variance, Deviation, Range, Average}) {
        auto aggregator = make_statistics_aggregator({code, static_cast<std::int32_t>(field(L"V")), 0});
        for (const IRowPtr& row : rows)
            aggregator->add(row);
        const VARIANT first = aggregator->result();
        aggregator->reset();
        // A null here shows that reset() dropped the earlier values; without it the second pass
        // would work on six values instead of three.
        EXPECT_EQ(aggregator->result().vt(), VT_NULL) << code;
        for (const IRowPtr& row : rows)
            aggregator->add(row);
        EXPECT_EQ(aggregator->result(), first) << code;
    }
    // Large offsets do not swallow a small spread.
    EXPECT_NEAR(statistic(Variance, L"V", rows).dblVal(), 1.0, 1e-9);
}

TEST_F(AttributeAggregatorTest, SumIntoLongFieldRefusesATotalThatDoesNotFit)
{
    const auto rows =
        rows_of({{"", {VARIANT::make_null(), VARIANT(2147483647)}}, {"", {VARIANT::make_null(), VARIANT(1)}}});
    const aggregate_spec spec{Sum, static_cast<std::int32_t>(field(L"L"))};

    auto into_long = make_attribute_aggregator(spec, esriFieldTypeInteger);
    for (const IRowPtr& row : rows)
        into_long->add(row);
    // Adding the rows succeeds; the overflow is reported when the result is read, since that is
    // when the total must fit the field.
    EXPECT_THROW(into_long->result(), velkor::exception);

    auto into_double = make_attribute_aggregator(spec, esriFieldTypeDouble);
    for (const IRowPtr& row : rows)
        into_double->add(row);
    EXPECT_EQ(into_double->result(), VARIANT(2147483648.0));

    // The largest 32-bit value on its own still fits, which pins the limit from the other side.
    auto fits = make_attribute_aggregator(spec, esriFieldTypeInteger);
    fits->add(rows[0]);
    EXPECT_EQ(fits->result(), VARIANT(std::int32_t{2147483647}));
}

TEST_F(AttributeAggregatorTest, TextValues)
{
    const auto rows = rows_of({{"", {VARIANT::make_null(), VARIANT::make_null(), VARIANT(L"b")}},
                               {"", {VARIANT::make_null(), VARIANT::make_null(), VARIANT(L"")}},
                               {"", {VARIANT::make_null(), VARIANT::make_null(), VARIANT(L"  ")}},
                               {"", {VARIANT::make_null(), VARIANT::make_null(), VARIANT::make_null()}},
                               {"", {VARIANT::make_null(), VARIANT::make_null(), VARIANT(L"A")}}});
    // Four of the five rows count: the null alone is left out.
    EXPECT_EQ(statistic(Count, L"S", rows), VARIANT(4u));
    EXPECT_EQ(statistic(Blanks, L"S", rows), VARIANT(1u));
    EXPECT_EQ(statistic(Minimum, L"S", rows), VARIANT(L""));
    EXPECT_EQ(statistic(Maximum, L"S", rows), VARIANT(L"b"));
    // Text can be counted and ordered but not added or subtracted, so these two fail with a cast
    // error.
    EXPECT_THROW(statistic(Sum, L"S", rows), utils::bad_variant_cast);
    EXPECT_THROW(statistic(Range, L"S", rows), utils::bad_variant_cast);
}

TEST(AttributeAggregatorFactoryTest, CodesOutsideTheTablesGiveNoAggregator)
{
    // Code 10, Range, is known to the statistics factory but not to this one; 12 is past the end
    // for both.
    EXPECT_EQ(make_attribute_aggregator({10, 0}, esriFieldTypeDouble), nullptr);
    EXPECT_EQ(make_attribute_aggregator({12, 0}, esriFieldTypeDouble), nullptr);
    EXPECT_NE(make_statistics_aggregator({11, 0, 0}), nullptr);
    EXPECT_EQ(make_statistics_aggregator({12, 0, 0}), nullptr);
    // No source field: nothing is summarised whatever the code.
    const auto none = make_attribute_aggregator({12, -1}, esriFieldTypeDouble);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->field_index(), -1);
    EXPECT_EQ(none->result().vt(), VT_NULL);
}

}  // namespace
}  // namespace velkor::test
