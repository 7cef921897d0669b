/*
 * Converts small polygon layers to polylines and compares the rows written with expected ids and
 * WKT. The fixture makes the input table, run() sends it through a converter into a new output
 * table, and stretches_are() matches the result regardless of row order. Method 0 writes whole
 * rings, 1 writes a shared edge once with both polygon ids, and 2 writes it once under each of its
 * two polygons. Layers are also read in descending and name order and with several memory limits,
 * to compare the stretches across them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "operations/shape/neighbour_boundaries.h"
#include "operations/shape/polygons2polylines_converter.h"
#include "platform/com/com_error.h"
#include "platform/com/unknown.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "tests/operations/shape/shape_test_support.h"

namespace velkor::test {
namespace {

// The rows of a real cursor, handed out last first, so that polygons come
// in descending object-id order, which no store here delivers by itself.
class ReversedCursor final : public com::Object<ICursor> {
public:
    explicit ReversedCursor(std::vector<IRowPtr> rows) : rows_(std::move(rows)) {}
    IRowPtr NextRow() override
    {
        if (rows_.empty())
            return nullptr;
        // The pointer is copied before pop_back() destroys the vector's own, so the row stays
        // alive for the caller. Rows 1, 2, 3 come out as 3, 2, 1 and then null.
        IRowPtr row = rows_.back();
        rows_.pop_back();
        return row;
    }
    // The writing calls raise an error, so a conversion that tried to change its input through
    // this cursor would fail the test.
    void UpdateRow(IRow*) override { _com_issue_error(E_NOTIMPL); }
    void DeleteRow() override { _com_issue_error(E_NOTIMPL); }
    long long InsertRow(IRowBuffer*) override { _com_issue_error(E_NOTIMPL); }
    void Flush() override {}
    IFieldsPtr Fields() const override { return nullptr; }
    long FindField(const std::wstring&) const override { return -1; }

private:
    std::vector<IRowPtr> rows_;
};

// Changes nothing but the order of the input: the base class opens the cursor and sets row_count,
// then the cursor is swapped for one that goes backwards.
class DescendingPolygons2Polylines final : public Polygons2PolylinesConverter {
public:
    using Polygons2PolylinesConverter::Polygons2PolylinesConverter;

protected:
    void open_input_cursor(ICursorPtr& cursor, ProgressTracker& tracker, long& row_count) override
    {
        Polygons2PolylinesConverter::open_input_cursor(cursor, tracker, row_count);
        // All rows are held at once, so the base cursor must hand out rows that stay valid after
        // the next NextRow() call; one reused row would fill the vector with copies of the last.
        std::vector<IRowPtr> rows;
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
            rows.push_back(row);
        cursor = com::make<ReversedCursor>(std::move(rows));
    }
};

// A written polyline: left id, right id and shape.
using Stretch = std::tuple<int, int, std::string>;

class Polygons2Polylines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Object ids follow the order of the rows, 1 to 4. Squares 1 and 2 share the edge from (1
        // 0) to (1 1), polygon 3 stands apart and has a hole, and row 4 has no shape.
        input_ = create_table(files_.input, L"squares", esriGeometryPolygon, {{L"NAME", esriFieldTypeString, 10}});
        add_rows(input_,
                 {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", {VARIANT(L"one")}},
                  {"POLYGON ((1 0,1 1,2 1,2 0,1 0))", {VARIANT(L"two")}},
                  {"POLYGON ((5 5,5 6,6 6,6 5,5 5),(5.2 5.2,5.8 5.2,5.8 5.8,5.2 5.8,5.2 5.2))", {VARIANT(L"holed")}},
                  {"", {VARIANT(L"none")}}});
    }

    template <class Converter = Polygons2PolylinesConverter>
    ITablePtr run(const ConverterInput& in, std::int32_t method, bool use_selection = false)
    {
        // The counter gives the table a new name on each call, so several outputs of one test can
        // stand in the same file.
        ITablePtr out = create_table(files_.output, L"lines" + std::to_wstring(++count_), esriGeometryPolyline,
                                     {{L"NAME", esriFieldTypeString, 10},
                                      {L"LEFT_FID", esriFieldTypeInteger},
                                      {L"RIGHT_FID", esriFieldTypeInteger},
                                      {L"SRC", esriFieldTypeInteger}});
        Converter converter(in, use_selection, nullptr);
        converter.split_adjacent = method != 0;
        converter.adjacency_method = method;
        converter.set_output(out);
        converter.source_id_field_name = L"SRC";
        // One entry for each output field in order: two for id and shape, then NAME, copied from
        // input field 2. The fields marked -1 are not copied; the id fields get their values from
        // the converter itself.
        converter.field_map = {-1, -1, 2, -1, -1, -1};
        converter.boundary_memory = boundary_memory_;
        converter.run(tracker_);
        multipart_found_ = converter.multipart_found;
        return out;
    }

    // The stretches written, each matched to one of `expected` by its ids and
    // point set; true when every one of both lists has its match.
    ::testing::AssertionResult stretches_are(ITable* out, const std::vector<Stretch>& expected)
    {
        // Ids and shapes are read in separate passes and joined by position, so the passes must
        // deliver the rows in the same order.
        const std::vector<VARIANT> left = column_values(out, L"LEFT_FID");
        const std::vector<VARIANT> right = column_values(out, L"RIGHT_FID");
        std::vector<IGeometryPtr> shapes;
        ICursorPtr rows = out->Search(nullptr, false);
        for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow())
            shapes.push_back(IFeaturePtr(row)->Shape());
        std::vector<bool> used(expected.size(), false);
        auto failure = [&]() {
            auto result = ::testing::AssertionFailure() << "written:";
            for (std::size_t i = 0; i < shapes.size(); ++i)
                result << "\n  " << left[i].lVal() << " " << right[i].lVal() << " " << to_wkt(shapes[i]);
            return result;
        };
        // With equal counts, a match for each written row is enough: no expected entry is used
        // twice, so none can be left over.
        if (shapes.size() != expected.size())
            return failure();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            bool matched = false;
            for (std::size_t k = 0; k < expected.size() && !matched; ++k) {
                const auto& [l, r, wkt] = expected[k];
                if (!used[k] && left[i] == VARIANT(l) && right[i] == VARIANT(r) && same_shape(shapes[i], wkt))
                    used[k] = matched = true;
            }
            if (!matched)
                return failure();
        }
        return ::testing::AssertionSuccess();
    }

    // Declared before input_ and so destroyed after it: the table is released before the files
    // that hold it.
    GeoPackagePair files_;
    HeadlessProgressTracker tracker_;
    ITablePtr input_;
    bool multipart_found_ = false;
    int count_ = 0;
    std::size_t boundary_memory_ = NeighbourBoundaries::default_memory_limit;
};

TEST_F(Polygons2Polylines, EveryRingOnItsOwnWithoutSplitting)
{
    // Without splitting, the edge from (1 0) to (1 1) appears in both squares' lines. The two
    // rings of polygon 3 become two rows, so its name and id occur twice below.
    ITablePtr out = run(input_, 0);
    EXPECT_TRUE(
        shapes_are(out,
                   {"LINESTRING (0 0,0 1,1 1,1 0,0 0)", "LINESTRING (1 0,1 1,2 1,2 0,1 0)",
                    "LINESTRING (5 5,5 6,6 6,6 5,5 5)", "LINESTRING (5.2 5.2,5.8 5.2,5.8 5.8,5.2 5.8,5.2 5.2)"}));
    EXPECT_EQ(column_values(out, L"NAME"),
              (std::vector<VARIANT>{VARIANT(L"one"), VARIANT(L"two"), VARIANT(L"holed"), VARIANT(L"holed")}));
    EXPECT_EQ(column_values(out, L"SRC"), (std::vector<VARIANT>{VARIANT(1), VARIANT(2), VARIANT(3), VARIANT(3)}));
    EXPECT_TRUE(multipart_found_);
    EXPECT_EQ(warnings(tracker_), std::vector<std::wstring>{L"1 feature(s) without a shape were skipped"});
}

TEST_F(Polygons2Polylines, SharedEdgesAreWrittenOnceWithBothIdsWhateverTheOrder)
{
    // The right id is -1 where no polygon lies on the other side. A shared stretch carries the
    // lower id on the left, even when polygon 2 is read before polygon 1. Both rings of polygon 3
    // stay together in one multipart row.
    const std::vector<Stretch> expected = {
        {1, -1, "LINESTRING (1 1,0 1,0 0,1 0)"},
        {1, 2, "LINESTRING (1 0,1 1)"},
        {2, -1, "LINESTRING (1 1,2 1,2 0,1 0)"},
        {3, -1, "MULTILINESTRING ((5 5,5 6,6 6,6 5,5 5),(5.2 5.2,5.8 5.2,5.8 5.8,5.2 5.8,5.2 5.2))"},
    };
    ITablePtr ascending = run(input_, 1);
    EXPECT_TRUE(stretches_are(ascending, expected));
    // Within one polygon the rest comes first, then the shared stretches.
    EXPECT_EQ(column_values(ascending, L"RIGHT_FID"),
              (std::vector<VARIANT>{VARIANT(-1), VARIANT(2), VARIANT(-1), VARIANT(-1)}));
    // NAME stays null in all four rows although the field map carries it, even in rows that belong
    // to a single polygon.
    EXPECT_EQ(column_values(ascending, L"NAME"), std::vector<VARIANT>(4, VARIANT::make_null()));

    EXPECT_TRUE(stretches_are(run<DescendingPolygons2Polylines>(input_, 1), expected));
    EXPECT_FALSE(multipart_found_);
}

TEST_F(Polygons2Polylines, ANeighbourOutsideTheSelectionIsNoNeighbour)
{
    ISelectionSetPtr selection = input_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    // With polygon 2 alone selected, polygon 1 does not count although it lies next to it in the
    // table. The edge at x = 1 is not cut out, and the square stays one closed line.
    selection->Add(2);
    ITablePtr out = run(ConverterInput(input_, selection, L""), 1, true);
    EXPECT_TRUE(stretches_are(out, {{2, -1, "LINESTRING (1 0,1 1,2 1,2 0,1 0)"}}));
}

TEST_F(Polygons2Polylines, TwoAdjacentPolylinesDuplicateSharedEdges)
{
    // The shared edge gives a row under each of its two polygons, so five rows come out where
    // method 1 gives four, and NAME and SRC can name the one owner.
    ITablePtr out = run(input_, 2);
    EXPECT_TRUE(shapes_are(out,
                           {"LINESTRING (1 1,0 1,0 0,1 0)", "LINESTRING (1 0,1 1)", "LINESTRING (1 1,2 1,2 0,1 0)",
                            "LINESTRING (1 0,1 1)",
                            "MULTILINESTRING ((5 5,5 6,6 6,6 5,5 5),(5.2 5.2,5.8 5.2,5.8 5.8,5.2 5.8,5.2 5.2))"}));
    EXPECT_EQ(
        column_values(out, L"NAME"),
        (std::vector<VARIANT>{VARIANT(L"one"), VARIANT(L"one"), VARIANT(L"two"), VARIANT(L"two"), VARIANT(L"holed")}));
    EXPECT_EQ(column_values(out, L"SRC"),
              (std::vector<VARIANT>{VARIANT(1), VARIANT(1), VARIANT(2), VARIANT(2), VARIANT(3)}));
}

// Neighbours that share whole segments and vertices next to ones that meet
// where a vertex lies inside another's segment (1 under 2 and 3), and an
// island (6) filling the hole of 5.
class Polygons2PolylinesMixedContacts : public Polygons2Polylines {
protected:
    // Replaces the base fixture's SetUp(), so the squares are not made and input_ holds these six
    // polygons with ids 1 to 6.
    void SetUp() override
    {
        input_ = create_table(files_.input, L"mixed", esriGeometryPolygon, {{L"NAME", esriFieldTypeString, 10}});
        add_rows(input_,
                 {{"POLYGON ((0 0,0 1,2 1,2 0,0 0))", {VARIANT(L"under")}},
                  {"POLYGON ((0 1,0 2,1 2,1 1,0 1))", {VARIANT(L"left")}},
                  {"POLYGON ((1 1,1 2,2 2,2 1,1 1))", {VARIANT(L"right")}},
                  {"POLYGON ((2 1,2 2,3 2,3 1,2 1))", {VARIANT(L"beside")}},
                  {"POLYGON ((10 0,10 3,13 3,13 0,10 0),(11 1,12 1,12 2,11 2,11 1))", {VARIANT(L"holed")}},
                  {"POLYGON ((11 1,11 2,12 2,12 1,11 1))", {VARIANT(L"island")}}});
    }

    // The stretches of these six polygons converted one line a stretch.
    static std::vector<Stretch> mixed_stretches()
    {
        // The top edge of 1 has no vertex at (1 1), yet it is cut there because 2 and 3 meet at
        // that point. Polygons 1 and 4 touch in the point (2 1) alone, which makes no stretch.
        // Island 6 has no row with -1, as its whole boundary is shared with 5.
        return {
            {1, 2, "LINESTRING (0 1,1 1)"},
            {1, 3, "LINESTRING (1 1,2 1)"},
            {1, -1, "LINESTRING (2 1,2 0,0 0,0 1)"},
            {2, 3, "LINESTRING (1 1,1 2)"},
            {2, -1, "LINESTRING (1 2,0 2,0 1)"},
            {3, 4, "LINESTRING (2 1,2 2)"},
            {3, -1, "LINESTRING (1 2,2 2)"},
            {4, -1, "LINESTRING (2 2,3 2,3 1,2 1)"},
            {5, 6, "LINESTRING (11 1,12 1,12 2,11 2,11 1)"},
            {5, -1, "LINESTRING (10 0,10 3,13 3,13 0,10 0)"},
        };
    }
};

TEST_F(Polygons2PolylinesMixedContacts, SharedStretchesAreCutExactlyWhereverVerticesMeet)
{
    const std::vector<Stretch> expected = mixed_stretches();
    EXPECT_TRUE(stretches_are(run(input_, 1), expected));
    EXPECT_TRUE(stretches_are(run<DescendingPolygons2Polylines>(input_, 1), expected));

    // Each polygon's rest first, then its shared stretches from the last
    // neighbour back to the first.
    ITablePtr out = run(input_, 2);
    // Polygon 3 shows the order: its rest, then the edges shared with 4, 2 and 1. The six polygons
    // give 3, 3, 4, 2, 2 and 1 rows, the island having no rest.
    EXPECT_TRUE(
        shapes_are(out,
                   {"LINESTRING (2 1,2 0,0 0,0 1)", "LINESTRING (1 1,2 1)", "LINESTRING (0 1,1 1)",
                    "LINESTRING (1 2,0 2,0 1)", "LINESTRING (1 1,1 2)", "LINESTRING (0 1,1 1)", "LINESTRING (1 2,2 2)",
                    "LINESTRING (2 1,2 2)", "LINESTRING (1 1,1 2)", "LINESTRING (1 1,2 1)",
                    "LINESTRING (2 2,3 2,3 1,2 1)", "LINESTRING (2 1,2 2)", "LINESTRING (10 0,10 3,13 3,13 0,10 0)",
                    "LINESTRING (11 1,12 1,12 2,11 2,11 1)", "LINESTRING (11 1,11 2,12 2,12 1,11 1)"}));
    EXPECT_EQ(column_values(out, L"SRC"),
              (std::vector<VARIANT>{VARIANT(1), VARIANT(1), VARIANT(1), VARIANT(2), VARIANT(2), VARIANT(2), VARIANT(3),
                                    VARIANT(3), VARIANT(3), VARIANT(3), VARIANT(4), VARIANT(4), VARIANT(5), VARIANT(5),
                                    VARIANT(6)}));
}

// The neighbours' boundaries read back from the scratch file, all of them or
// all past the first few, cut the same as from memory: rings with holes, an
// island, vertices inside segments, and a multipart polygon (7) on both
// sides of a square (8) that has another neighbour (9) above.
TEST_F(Polygons2PolylinesMixedContacts, TheScratchFileCutsAsMemoryDoes)
{
    add_rows(input_, {{"MULTIPOLYGON (((20 0,20 1,21 1,21 0,20 0)),((22 0,22 1,23 1,23 0,22 0)))", {VARIANT(L"parts")}},
                      {"POLYGON ((21 0,21 1,22 1,22 0,21 0))", {VARIANT(L"between")}},
                      {"POLYGON ((21 1,21 2,22 2,22 1,21 1))", {VARIANT(L"above")}}});
    // Both edges that 7 shares with 8 go into one row as a multipart line. 7 and 9 meet in corner
    // points alone, so that pair has no row.
    const std::vector<Stretch> added = {
        {7, 8, "MULTILINESTRING ((21 1,21 0),(22 0,22 1))"},
        {7, -1, "MULTILINESTRING ((21 0,20 0,20 1,21 1),(22 1,23 1,23 0,22 0))"},
        {8, 9, "LINESTRING (21 1,22 1)"},
        {8, -1, "LINESTRING (22 0,21 0)"},
        {9, -1, "LINESTRING (21 1,21 2,22 2,22 1)"},
    };
    std::vector<Stretch> one = mixed_stretches();
    one.insert(one.end(), added.begin(), added.end());
    const std::vector<std::string> two = {
        "LINESTRING (2 1,2 0,0 0,0 1)", "LINESTRING (1 1,2 1)", "LINESTRING (0 1,1 1)", "LINESTRING (1 2,0 2,0 1)",
        "LINESTRING (1 1,1 2)", "LINESTRING (0 1,1 1)", "LINESTRING (1 2,2 2)", "LINESTRING (2 1,2 2)",
        "LINESTRING (1 1,1 2)", "LINESTRING (1 1,2 1)", "LINESTRING (2 2,3 2,3 1,2 1)", "LINESTRING (2 1,2 2)",
        "LINESTRING (10 0,10 3,13 3,13 0,10 0)", "LINESTRING (11 1,12 1,12 2,11 2,11 1)",
        "LINESTRING (11 1,11 2,12 2,12 1,11 1)", "MULTILINESTRING ((20 0,20 1,21 1),(21 0,20 0),(22 1,23 1,23 0,22 0))",
        "MULTILINESTRING ((21 1,21 0),(22 0,22 1))", "LINESTRING (22 0,21 0)", "LINESTRING (21 1,22 1)",
        "MULTILINESTRING ((21 0,21 1),(22 1,22 0))", "LINESTRING (21 1,21 2,22 2,22 1)", "LINESTRING (22 1,21 1)"};
    // The limit has to be set before run(), which copies it into a new converter. The expected
    // lists are the same for all three limits.
    for (const std::size_t memory : {std::size_t{0}, std::size_t{300}, NeighbourBoundaries::default_memory_limit}) {
        boundary_memory_ = memory;
        EXPECT_TRUE(stretches_are(run(input_, 1), one)) << memory;
        EXPECT_TRUE(shapes_are(run(input_, 2), two)) << memory;
    }
    // Through an index of names the polygons come in name order, not by id;
    // each one's shared stretches still come by its neighbours' ids.
    files_.input->ExecuteSQL(L"CREATE INDEX mixed_name ON mixed (NAME)");
    // The condition is on the indexed field, and the ids in name order are 9, 4, 8, 5, 6, 2, 7, 3,
    // 1, from above to under.
    const ConverterInput by_name(input_, nullptr, L"NAME > ''");
    // Polygon 8 is read third, after 9 and before 7, yet its shared edges come by falling
    // neighbour id: first the one with 9, then the one with 7.
    const std::vector<std::string> two_by_name = {
        "LINESTRING (21 1,21 2,22 2,22 1)", "LINESTRING (22 1,21 1)", "LINESTRING (2 2,3 2,3 1,2 1)",
        "LINESTRING (2 1,2 2)", "LINESTRING (22 0,21 0)", "LINESTRING (21 1,22 1)",
        "MULTILINESTRING ((21 0,21 1),(22 1,22 0))", "LINESTRING (10 0,10 3,13 3,13 0,10 0)",
        "LINESTRING (11 1,12 1,12 2,11 2,11 1)", "LINESTRING (11 1,11 2,12 2,12 1,11 1)", "LINESTRING (0 1,0 2,1 2)",
        "LINESTRING (1 2,1 1)", "LINESTRING (1 1,0 1)", "MULTILINESTRING ((21 0,20 0,20 1,21 1),(22 1,23 1,23 0,22 0))",
        "MULTILINESTRING ((21 1,21 0),(22 0,22 1))", "LINESTRING (1 2,2 2)", "LINESTRING (2 2,2 1)",
        "LINESTRING (1 1,1 2)", "LINESTRING (2 1,1 1)", "MULTILINESTRING ((0 0,0 1),(2 1,2 0,0 0))",
        "LINESTRING (1 1,2 1)", "LINESTRING (0 1,1 1)"};
    for (const std::size_t memory : {std::size_t{0}, NeighbourBoundaries::default_memory_limit}) {
        boundary_memory_ = memory;
        // Reading order does not change the sides: 4 is read before 3 here, and their edge is
        // still written with 3 on the left and 4 on the right.
        EXPECT_TRUE(stretches_are(run(by_name, 1), one)) << memory;
        EXPECT_TRUE(shapes_are(run(by_name, 2), two_by_name)) << memory;
    }
}

// Five million metres out the neighbour search's boxes are rounded to half a
// metre: a polygon 0.1 m past a square falls within that rounding but is no
// neighbour of it.
TEST_F(Polygons2Polylines, APolygonWithinRoundingIsNoNeighbour)
{
    // Rounded down to half a metre, the second polygon's left side at 5000001.1 becomes 5000001.0,
    // the right side of the first. Rounded boxes alone would report the two as touching.
    ITablePtr far = create_table(files_.input, L"far", esriGeometryPolygon, {});
    add_rows(far, {{"POLYGON ((5000000 0,5000000 1,5000001 1,5000001 0,5000000 0))", {}},
                   {"POLYGON ((5000001.1 0,5000001.1 1,5000002 1,5000002 0,5000001.1 0))", {}}});
    Polygons2PolylinesConverter converter(far, false, nullptr);
    for (const std::size_t memory : {std::size_t{0}, NeighbourBoundaries::default_memory_limit}) {
        NeighbourBoundaries boundaries(converter, false, memory);
        const std::optional<BoundaryLines> square = boundaries.find(1);
        ASSERT_TRUE(square) << memory;
        std::vector<NeighbourBoundaries::Neighbour> found;
        // The call returns true with nothing found, so the list and not the return value tells
        // whether there are neighbours. Polygon 1 lies in its own box but is not reported, as its
        // id is passed in.
        EXPECT_TRUE(boundaries.near(square->box, 1, found)) << memory;
        EXPECT_TRUE(found.empty()) << memory;
        // Widened to 5000001.1, the box reaches the second polygon and finds it, so the empty list
        // above does not come from a search that finds nothing.
        EXPECT_TRUE(boundaries.near({5000001.0, 0.0, 5000001.1, 1.0}, 1, found)) << memory;
        ASSERT_EQ(found.size(), 1u) << memory;
        EXPECT_EQ(found[0].id, 2) << memory;
    }
}

TEST_F(Polygons2Polylines, OneAdjacentPolylineNeedsTheIdFields)
{
    // The table has LEFT_FID but no RIGHT_FID. The fixture's run() would not do here, because its
    // output tables have both.
    ITablePtr out = create_table(files_.output, L"no_ids", esriGeometryPolyline, {{L"LEFT_FID", esriFieldTypeInteger}});
    Polygons2PolylinesConverter converter(input_, false, nullptr);
    converter.adjacency_method = 1;
    converter.set_output(out);
    EXPECT_THROW(converter.run(tracker_), _com_error);
    EXPECT_EQ(out->RowCount(nullptr), 0);
}

}  // namespace
}  // namespace velkor::test
