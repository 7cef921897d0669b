// Convex hulls of grouped lines, areas and multipoints read from each
// group's vertices against the same runs through the sorted cursor.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/table/aggregator.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

constexpr std::int32_t first_value = 1;
constexpr int convex_hull = 2;

// What one run leaves behind. Keys and shapes are in output row order, so two equal outcomes also
// agree on the order of the groups.
struct Outcome {
    std::vector<VARIANT> keys;
    std::vector<std::string> shapes;
    long shapes_left_out = 0;
};

// The place of a text in shapes decides both its row's group and its V, so adding one in the
// middle shifts the groups of those after it.
struct Layer {
    const char* name;
    esriGeometryType type;
    std::vector<std::string> shapes;
};

// Runs the same input through the aggregator with and without vertex reads, once for each kind of
// store.
class ShapeVertexHullsTest : public ::testing::TestWithParam<Kind> {
protected:
    ShapeVertexHullsTest() : data_(GetParam()) {}

    // Groups interleaved as copies of a layer are: two areas (one with a
    // hole), a group on one line, rows without a shape and a NULL key.
    ITablePtr make_input(const Layer& layer)
    {
        const VARIANT null = VARIANT::make_null();
        const VARIANT keys[][2] = {{VARIANT(1), VARIANT(L"b")}, {VARIANT(2), VARIANT(L"a")},
                                   {VARIANT(3), VARIANT(L"c")}, {null, VARIANT(L"d")}};
        std::vector<Row> rows;
        for (std::size_t i = 0; i < layer.shapes.size(); ++i) {
            // Every fourth row shares a key: of twelve shapes, 0, 4 and 8 get G = 1, 1, 5 and 9
            // get G = 2, 2, 6 and 10 get G = 3, and 3, 7 and 11 the NULL key. V is the row's
            // place, which the filters further down count on.
            const auto& key = keys[i % 4];
            rows.push_back({layer.shapes[i], {key[0], key[1], VARIANT(static_cast<std::int32_t>(i))}});
        }
        return make_table(data_.workspace, std::wstring(L"in") + std::to_wstring(++tables_), layer.type,
                          {{L"G", esriFieldTypeInteger}, {L"S", esriFieldTypeString, 10}, {L"V", esriFieldTypeInteger}},
                          rows);
    }

    // Aggregates the input into a new polygon table and reads the result back from it. by_vertices
    // is the one setting that tells the two ways of reading apart; the others stay equal, so a
    // difference in outcome comes from the reading alone. An empty key means no grouping field.
    Outcome run(ITable* input, ISelectionSet* selection, const std::wstring& definition, const std::wstring& key,
                bool by_vertices)
    {
        ITablePtr output = make_table(data_.workspace, L"hulls" + std::to_wstring(++tables_), esriGeometryPolygon,
                                      {{L"G", esriFieldTypeInteger}, {L"S", esriFieldTypeString, 10}});
        std::vector<std::int32_t> groups;
        if (!key.empty())
            groups.push_back(static_cast<std::int32_t>(input->FindField(key)));
        Aggregator aggregator(ConverterInput(input, selection, definition), groups, selection != nullptr, false,
                              nullptr, -1);
        aggregator.set_output_table(output);
        aggregator.geometry_mode = convex_hull;
        aggregator.stored_point_reads = by_vertices;
        aggregator.convex_hull_point_bound = 8;
        // One entry per output field, as the list is indexed by output field position; the key's
        // entry is then filled with the input field it takes its value from.
        aggregator.aggregates.assign(output->Fields()->FieldCount(), aggregate_spec{});
        if (!key.empty())
            aggregator.aggregates[output->FindField(key)] = {first_value, groups.front()};
        aggregator.run(tracker_);
        // Without a key there is no key column to compare, so the object ids stand in and show how
        // many rows were written.
        return {column_values(output, key.empty() ? output->OIDFieldName() : key), shape_texts(output),
                aggregator.shapes_left_out};
    }

    Workspace data_;
    HeadlessProgressTracker tracker_;
    // Numbers the tables of one workspace so that no two share a name: the comparison test alone
    // makes 3 inputs and 3 x 3 x 3 x 2 = 54 outputs in it.
    int tables_ = 0;
};

const Layer layers[] = {
    {"areas",
     esriGeometryPolygon,
     {"POLYGON ((0 0,0 4,4 4,4 0,0 0),(1 1,3 1,3 3,1 3,1 1))", "POLYGON ((10 10,10 11,11 11,11 10,10 10))",
      "POLYGON ((20 0,20 1,21 1,21 0,20 0))", "", "POLYGON ((2 2,2 9,9 9,9 2,2 2))",
      "POLYGON ((10 10,10 12,12 12,12 10,10 10))", "MULTIPOLYGON (((30 0,30 1,31 1,30 0)),((40 0,40 1,41 1,40 0)))",
      "POLYGON ((50 50,50 51,51 51,51 50,50 50))", "POLYGON ((1 1,1 2,2 2,1 1))", "", "",
      "POLYGON ((50 50,50 60,60 60,50 50))"}},
    {"lines",
     esriGeometryPolyline,
     {"LINESTRING (0 0,4 4,0 8)", "LINESTRING (10 10,11 11)", "LINESTRING (20 0,21 1)", "",
      "LINESTRING (8 0,8 8,2 3,6 5,1 7,3 2)", "LINESTRING (12 12,13 13)", "LINESTRING (22 2,23 3,24 4)",
      "LINESTRING (50 50,50 51)", "", "LINESTRING (10 10,10 10.5)", "", "MULTILINESTRING ((52 50,51 52),(49 49,50 49))"}},
    {"multipoints",
     esriGeometryMultipoint,
     {"MULTIPOINT (0 0,4 4,0 8)", "MULTIPOINT (10 10)", "MULTIPOINT (20 0,21 1)", "",
      "MULTIPOINT (8 0,8 8,2 3,6 5,1 7,3 2)", "MULTIPOINT (10 10,10 10)", "MULTIPOINT (22 2,23 3,24 4)",
      "MULTIPOINT (50 50,50 51)", "", "", "", "MULTIPOINT (52 50,51 52)"}},
};

TEST_P(ShapeVertexHullsTest, GroupsAreThoseOfTheSortedRows)
{
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.name);
        ITablePtr input = make_input(layer);
        IQueryFilterPtr some = gdb::new_query_filter();
        // Keeps part of each group: rows 0 and 4 of G = 1, row 5 of G = 2, row 2 of G = 3, rows 7
        // and 11 of the NULL key.
        some->put_WhereClause(L"V IN (0, 2, 4, 5, 7, 11)");
        // Held here for the whole loop, because the cases below carry only a raw pointer to it.
        const ISelectionSetPtr selection =
            input->Select(some, esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr);
        struct Case {
            const char* name;
            ISelectionSet* selection;
            std::wstring definition;
        };
        // The definition query V >= 3 drops the first row of G = 1, 2 and 3, yet leaves rows in
        // all four groups.
        for (const Case& c : {Case{"every row", nullptr, L""}, Case{"definition query", nullptr, L"V >= 3"},
                              Case{"selection", selection.get(), L""}})
            for (const std::wstring key : {L"G", L"S", L""}) {
                SCOPED_TRACE(testing::Message() << c.name << ", key " << std::string(key.begin(), key.end()));
                const Outcome expected = run(input, c.selection, c.definition, key, false);
                const Outcome got = run(input, c.selection, c.definition, key, true);
                // Two empty outcomes would be equal too, so the comparison counts only when rows
                // were written.
                EXPECT_FALSE(got.keys.empty());
                EXPECT_EQ(got.keys, expected.keys);
                EXPECT_EQ(got.shapes, expected.shapes);
                EXPECT_EQ(got.shapes_left_out, expected.shapes_left_out);
            }
    }
}

TEST_P(ShapeVertexHullsTest, HullsOfAreasTakeTheirVerticesOnly)
{
    // Rings that cross themselves and each other are not repaired: their
    // vertices give the hull.
    ITablePtr input = make_input(
        {"crossing", esriGeometryPolygon,
         {"POLYGON ((0 0,4 4,4 0,0 4,0 0))", "", "", "", "POLYGON ((2 -1,3 5,1 5,2 -1),(0 0,5 2,0 2,0 0))"}});
    const Outcome got = run(input, nullptr, L"", L"G", true);
    // Five rows make four groups, since rows 0 and 4 share G = 1. The NULL key comes first, which
    // puts G = 1 at index 1.
    ASSERT_EQ(got.shapes.size(), 4u);
    // The vertex (0 2) lies on the edge from (0 0) to (0 4) and so is no corner of the hull.
    EXPECT_TRUE(same_shape(from_wkt(got.shapes[1]), "POLYGON ((0 0,0 4,1 5,3 5,4 4,5 2,4 0,2 -1,0 0))"))
        << got.shapes[1];
    // Rows 1, 2 and 3 have no shape.
    EXPECT_EQ(got.shapes_left_out, 3);
}

TEST_P(ShapeVertexHullsTest, CancelBeforeTheGroupsAreWrittenWritesNothing)
{
    ITablePtr input = make_input(layers[0]);
    // The fixture is made anew for each test, so this request reaches no other one.
    tracker_.request_cancel();
    EXPECT_THROW(run(input, nullptr, L"", L"G", true), velkor::OperationCancelledException);
}

INSTANTIATE_TEST_SUITE_P(Stores, ShapeVertexHullsTest, ::testing::Values(Kind::GeoPackage, Kind::Shapefile),
                         [](const auto& info) { return gdb::test::kind_name(info.param); });

}  // namespace
}  // namespace velkor::test
