// Hulls of grouped points read from a GeoPackage's stored points against the
// same runs read row by row through a cursor.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/simple_input_cursor_creator.h"
#include "operations/table/aggregator.h"
#include "platform/geodatabase/geopackage/stored_points.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

// The tests mostly go through run, which makes an output table, sets up an Aggregator over points_
// and returns the key column and shape texts it wrote. Two outcomes agree only when both lists
// match element by element, so the order of the written rows counts as well. A test with other
// input swaps its table into points_ around the run, because run looks up its key field there.
// Some tests also call the stored reader directly, since equal outcomes alone would not show
// whether it serves a search or declines it.
constexpr std::int32_t first_value = 1;

// Two lists read back from one output table in the same row order, so keys[i] belongs to
// shapes[i]. A row without a polygon has the text NULL in shapes.
struct Outcome {
    std::vector<VARIANT> keys;
    std::vector<std::string> shapes;
};

// GoogleTest builds a new fixture for each test, so a test may leave rows_, outputs_ or
// hull_point_bound_ changed without touching the next one.
class StoredPointHullsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const VARIANT null = VARIANT::make_null();
        // V takes the number of rows already stored, because the Row is built before push_back
        // adds it. The first row gets 0 and the last 16, so a where clause on V picks rows by
        // their position in this list.
        const auto row = [&](const char* wkt, VARIANT g, VARIANT s) {
            return Row{wkt, {std::move(g), std::move(s), VARIANT(static_cast<std::int32_t>(rows_.size()))}};
        };
        // Groups interleaved: a square with an inner point and a repeat, one
        // point three times, three collinear points, rows without a point,
        // and a NULL key.
        rows_.push_back(row("POINT (0 0)", VARIANT(1), VARIANT(L"b")));
        rows_.push_back(row("POINT (7 7)", VARIANT(2), VARIANT(L"a")));
        rows_.push_back(row("POINT (10 0)", VARIANT(3), VARIANT(L"c")));
        rows_.push_back(row("POINT (4 0)", VARIANT(1), VARIANT(L"b")));
        // Group 4 has two kinds of missing point: no shape at all here, and an empty point in row
        // 9. Its S is NULL while the rows with a NULL G have S "d", so grouping by S puts the NULL
        // key on different rows than grouping by G.
        rows_.push_back(row("", VARIANT(4), null));
        rows_.push_back(row("POINT (20 20)", null, VARIANT(L"d")));
        rows_.push_back(row("POINT (7 7)", VARIANT(2), VARIANT(L"a")));
        rows_.push_back(row("POINT (4 4)", VARIANT(1), VARIANT(L"b")));
        rows_.push_back(row("POINT (11 1)", VARIANT(3), VARIANT(L"c")));
        rows_.push_back(row("POINT EMPTY", VARIANT(4), null));
        rows_.push_back(row("POINT (0 4)", VARIANT(1), VARIANT(L"b")));
        rows_.push_back(row("POINT (21 20)", null, VARIANT(L"d")));
        rows_.push_back(row("POINT (2 2)", VARIANT(1), VARIANT(L"b")));
        rows_.push_back(row("POINT (12 2)", VARIANT(3), VARIANT(L"c")));
        rows_.push_back(row("POINT (7 7)", VARIANT(2), VARIANT(L"a")));
        rows_.push_back(row("POINT (4 4)", VARIANT(1), VARIANT(L"b")));
        rows_.push_back(row("POINT (20 21)", null, VARIANT(L"d")));
        points_ = make_table(
            data_.workspace, L"points", esriGeometryPoint,
            {{L"G", esriFieldTypeInteger}, {L"S", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}}, rows_);
    }

    // Selects from whatever table points_ holds at the moment of the call.
    ISelectionSetPtr selected(const std::wstring& where)
    {
        IQueryFilterPtr filter = gdb::new_query_filter();
        filter->put_WhereClause(where);
        return points_->Select(filter, esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr);
    }

    static ISpatialFilterPtr inside(const std::string& box)
    {
        ISpatialFilterPtr filter = gdb::new_spatial_filter();
        filter->putref_Geometry(from_wkt(box));
        filter->put_SpatialRel(esriSpatialRelIntersects);
        return filter;
    }

    // Runs that are compared differ only in stored, which goes to stored_point_reads. Everything
    // else, the hull bound included, is the same for both.
    Outcome run(const ConverterInput& input, const std::wstring& key, IQueryFilterPtr filter, int mode, bool stored)
    {
        // last_output_ is set before the run starts, so a test can still inspect the table when
        // run throws. The counter gives each output its own name (hulls1, hulls2, ...), as they
        // all share one workspace.
        ITablePtr output = last_output_ =
            make_table(data_.workspace, L"hulls" + std::to_wstring(++outputs_), esriGeometryPolygon,
                       {{L"G", esriFieldTypeInteger}, {L"S", esriFieldTypeString, 10}});
        std::vector<std::int32_t> groups;
        // An empty key leaves groups empty, so no column splits the rows. The outcome then reports
        // OBJECTID in place of a key column.
        if (!key.empty())
            groups.push_back(static_cast<std::int32_t>(points_->FindField(key)));
        const bool use_selection = input.selection() != nullptr;
        Aggregator aggregator(input, groups, use_selection, false, std::move(filter), -1);
        aggregator.set_output_table(output);
        aggregator.geometry_mode = mode;
        aggregator.stored_point_reads = stored;
        aggregator.convex_hull_point_bound = hull_point_bound_;
        // The specs are indexed by output field position, so the list has to be sized to the
        // output's fields before the key's entry is set. That entry names the source column by its
        // index in points_, which need not equal the output index.
        aggregator.aggregates.assign(output->Fields()->FieldCount(), aggregate_spec{});
        if (!key.empty())
            aggregator.aggregates[output->FindField(key)] = {first_value, groups.front()};
        aggregator.run(tracker_);
        return {column_values(output, key.empty() ? L"OBJECTID" : key), shape_texts(output)};
    }

    Workspace data_;
    HeadlessProgressTracker tracker_;
    std::vector<Row> rows_;
    ITablePtr points_;
    ITablePtr last_output_;
    int outputs_ = 0;
    // The 17 fixture rows stay well below this default, so a test that wants groups larger than
    // the bound has to lower it.
    std::size_t hull_point_bound_ = 256;
};

TEST_F(StoredPointHullsTest, GroupsAreThoseOfTheRowsACursorReads)
{
    struct Case {
        const char* name;
        ISelectionSetPtr selection;
        std::wstring definition;
        IQueryFilterPtr filter;
        std::size_t rows_read;
    };
    // The counts follow from V. V >= 4 leaves rows 4 to 16, which is 13. The box from -1 to 8
    // holds rows 0, 1, 3, 6, 7, 10, 12, 14 and 15, nine in all, and V > 3 takes away 0, 1 and 3 to
    // leave 6.
    const Case cases[] = {
        {"every row", nullptr, L"", nullptr, 17},
        {"definition query", nullptr, L"V >= 4", nullptr, 13},
        {"selection", selected(L"V IN (0, 1, 4, 5, 6, 10, 14)"), L"", nullptr, 7},
        // The selection already lies inside the definition query.
        {"selection beside a definition query", selected(L"V < 3"), L"V > 10", nullptr, 3},
        {"spatial filter", nullptr, L"", inside("POLYGON ((-1 -1, 8 -1, 8 8, -1 8, -1 -1))"), 9},
        {"spatial filter and definition query", nullptr, L"V > 3", inside("POLYGON ((-1 -1, 8 -1, 8 8, -1 8, -1 -1))"),
         6},
        {"selection and spatial filter", selected(L"V < 12"), L"", inside("POLYGON ((3 -1, 30 -1, 30 30, 3 30, 3 -1))"),
         8},
        {"selection and the filter's where clause", selected(L"V < 12"), L"", gdb::new_query_filter(), 6},
    };
    // The index is tied to the last entry of the list above; a case inserted before it would send
    // this clause to another filter.
    cases[7].filter->put_WhereClause(L"V > 5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConverterInput input(points_, c.selection, c.definition);
        // The stored reads serve this search, and read the rows it passes.
        gdb::StoredPointsSearch search;
        search.selection = c.selection;
        // With a selection the definition query stays out of the search: V < 3 beside V > 10 must
        // still give 3 rows, where joining the two would give none. Without a selection,
        // effective_filter supplies the filter for the input and its definition query.
        search.filter = c.selection ? c.filter : SimpleInputCursorCreator(input, c.filter).effective_filter();
        const auto stored = gdb::read_stored_points(points_, search, [] {});
        ASSERT_TRUE(stored.has_value());
        // Rows without a point are counted too, which is why the case without any filter expects
        // all 17.
        EXPECT_EQ(stored->rows.size(), c.rows_read);
        for (const std::wstring key : {L"G", L"S", L""})
            for (const int mode : {2, 3}) {
                SCOPED_TRACE(testing::Message() << "key " << std::string(key.begin(), key.end()) << ", mode " << mode);
                const Outcome expected = run(input, key, c.filter, mode, false);
                const Outcome got = run(input, key, c.filter, mode, true);
                EXPECT_EQ(got.keys, expected.keys);
                EXPECT_EQ(got.shapes, expected.shapes);
                // Two empty outcomes would also compare equal, so this makes sure that rows were
                // written.
                EXPECT_FALSE(got.keys.empty());
            }
    }
}

TEST_F(StoredPointHullsTest, OtherStoresAreReadThroughTheCursor)
{
    const Outcome from_geopackage = run(ConverterInput(points_), L"G", nullptr, 2, true);
    for (const Kind kind : {Kind::FileGdb, Kind::Shapefile}) {
        SCOPED_TRACE(gdb::test::kind_name(kind));
        Workspace other(kind);
        ITablePtr points = make_table(
            other.workspace, L"points", esriGeometryPoint,
            {{L"G", esriFieldTypeInteger}, {L"S", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}}, rows_);
        gdb::StoredPointsSearch search;
        EXPECT_FALSE(gdb::read_stored_points(points, search, [] {}).has_value());
        // run reads points_, so the other store's table takes its place for one run. It is swapped
        // back before the iteration ends, because the workspace it belongs to goes out of scope
        // there.
        std::swap(points, points_);
        const Outcome got = run(ConverterInput(points_), L"G", nullptr, 2, true);
        std::swap(points, points_);
        EXPECT_EQ(got.keys, from_geopackage.keys);
    }
}

TEST_F(StoredPointHullsTest, GroupsWithoutAnAreaKeepTheirRowsInKeyOrder)
{
    // One point three times, three points on a line and rows without a
    // point give no polygon, but their groups keep their rows.
    const Outcome got = run(ConverterInput(points_), L"G", nullptr, 2, true);
    const VARIANT null = VARIANT::make_null();
    // The NULL key comes first and the numbers follow in ascending order, although the rows were
    // stored interleaved.
    EXPECT_EQ(got.keys, (std::vector<VARIANT>{null, VARIANT(1), VARIANT(2), VARIANT(3), VARIANT(4)}));
    // The sizes must match before the elements are indexed. In group 1 the point (2 2) lies inside
    // the square and the second (4 4) repeats a corner, so four corners remain.
    ASSERT_EQ(got.shapes.size(), 5u);
    EXPECT_TRUE(same_shape(from_wkt(got.shapes[0]), "POLYGON ((20 20,20 21,21 20,20 20))")) << got.shapes[0];
    EXPECT_TRUE(same_shape(from_wkt(got.shapes[1]), "POLYGON ((0 0,0 4,4 4,4 0,0 0))")) << got.shapes[1];
    EXPECT_EQ(got.shapes[2], "NULL");
    EXPECT_EQ(got.shapes[3], "NULL");
    EXPECT_EQ(got.shapes[4], "NULL");
}

TEST_F(StoredPointHullsTest, GroupsHeldWithinABoundGiveTheHullsOfAllTheirPoints)
{
    // Group 1: a corner of its hull and a repeat of it within the point
    // tolerance, with points inside let go between them (their hull needs
    // every point, read a second time). Group 2: its far points come last.
    // Group 3: collinear points. Group 4: one point many times.
    std::vector<std::vector<std::pair<double, double>>> groups(4);
    // The near repeat is a corner in its own right: the edge from (20 10) to (10 20) follows x + y
    // = 30, and 10.000006 + 19.999996 is 30.000002, just outside it.
    groups[0] = {{0, 0}, {20, 0}, {20, 10}, {10, 20}, {10.000006, 19.999996}, {0, 10}, {5, 10}};
    for (int i = 0; i < 40; ++i)
        groups[0].push_back({6 + (i % 7) * 0.25, 8 + (i / 7) * 0.3});
    // 37 and 11 share no factor with 60, so each coordinate takes all 60 steps once, in scattered
    // order, between 100 and 105.9.
    for (int i = 0; i < 60; ++i)
        groups[1].push_back({100 + (i * 37 % 60) * 0.1, 100 + (i * 11 % 60) * 0.1});
    // These three points form a triangle around the whole cluster, so the hull depends only on the
    // points read last.
    groups[1].insert(groups[1].end(), {{50, 40}, {160, 45}, {105.0, 170}});
    for (int i = 0; i < 30; ++i)
        groups[2].push_back({200.0 + (i * 7 % 30), 300.0 + 2 * (i * 7 % 30)});
    groups[3].assign(30, {-5, -5});
    std::vector<Row> rows;
    // Round i writes point i of each group that still has one, which interleaves the groups. The
    // limit of 70 must stay above the longest group, now 63 points.
    for (std::size_t i = 0; i < 70; ++i)
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (i < groups[g].size()) {
                const auto& [x, y] = groups[g][i];
                char wkt[80];
                // Seventeen significant digits bring a double back unchanged from text, which the
                // near repeat of (10 20) depends on.
                std::snprintf(wkt, sizeof wkt, "POINT (%.17g %.17g)", x, y);
                rows.push_back({wkt, {VARIANT(static_cast<std::int32_t>(g + 1)), VARIANT(L"s"), VARIANT(0)}});
            }
    ITablePtr points =
        make_table(data_.workspace, L"bounded", esriGeometryPoint,
                   {{L"G", esriFieldTypeInteger}, {L"S", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}}, rows);
    std::swap(points, points_);
    // The groups have 47, 63, 30 and 30 points, so each one exceeds a bound of 8.
    hull_point_bound_ = 8;
    const Outcome expected = run(ConverterInput(points_), L"G", nullptr, 2, false);
    const Outcome got = run(ConverterInput(points_), L"G", nullptr, 2, true);
    std::swap(points, points_);
    ASSERT_EQ(expected.shapes.size(), 4u);
    EXPECT_EQ(got.keys, expected.keys);
    EXPECT_EQ(got.shapes, expected.shapes);
    // Both repeats are corners of the first hull.
    EXPECT_NE(expected.shapes[0].find("10.000006"), std::string::npos) << expected.shapes[0];
    EXPECT_NE(expected.shapes[0].find("10 20"), std::string::npos) << expected.shapes[0];
}

TEST_F(StoredPointHullsTest, RowsAnUpdateStillHoldsAreReadAsWritten)
{
    IWorkspaceEditPtr edit = data_.workspace;
    edit->StartEditing(false);
    edit->StartEditOperation();
    const long s = points_->FindField(L"S");
    ICursorPtr cursor = points_->Update(nullptr, false);
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
        row->put_Value(s, VARIANT(L"z"));
        cursor->UpdateRow(row);
    }
    // The cursor is released while the edit operation is still open, so the read below happens
    // inside the edit.
    cursor = nullptr;
    gdb::StoredPointsSearch search;
    search.key_field = s;
    const auto stored = gdb::read_stored_points(points_, search, [] {});
    ASSERT_TRUE(stored.has_value());
    // All 17 rows now share one value, including those whose S was NULL, so a single key remains.
    // An old value still being read would add a second one.
    EXPECT_EQ(stored->keys, std::vector<VARIANT>{VARIANT(L"z")});
    edit->StopEditOperation();
    edit->StopEditing(false);
}

TEST_F(StoredPointHullsTest, CancelBeforeTheGroupsAreWrittenWritesNothing)
{
    // The request is made before run is called, yet run still creates its output table, because
    // make_table is not given the tracker. That leaves an empty table to check.
    tracker_.request_cancel();
    EXPECT_THROW(run(ConverterInput(points_), L"G", nullptr, 2, true), velkor::OperationCancelledException);
    ASSERT_TRUE(last_output_);
    EXPECT_TRUE(column_values(last_output_, L"G").empty());
}

}  // namespace
}  // namespace velkor::test
