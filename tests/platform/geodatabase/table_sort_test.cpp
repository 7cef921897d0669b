/*
 * Checks that sorting a table gives the right row order and that held rows can be read back whole,
 * using real tables in temporary workspaces. SetUp writes six points whose x is their input
 * position, so a sorted cursor can be reduced to a list of positions and compared with a
 * written-out order. The sort takes its rows from a table in one test and from a filtered cursor
 * in another, and Sort runs before rows or ids are asked for. The last test drives the row store
 * directly: rows are added, adding is finished, and then a reader fetches them by position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/held_rows.h"
#include "platform/geodatabase/table_sort.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

// Points whose x is their input position, with a text and a number key.
class TableSortKinds : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(GetParam(), dir_.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(shape_field(esriGeometryPoint));
        fields->AddField(make_field(L"name", esriFieldTypeString, 20));
        fields->AddField(make_field(L"score", esriFieldTypeDouble));
        fields->AddField(make_field(L"level", esriFieldTypeInteger));
        points_ = IFeatureWorkspacePtr(workspace_)
                      ->CreateFeatureClass(L"points", fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        name_ = points_->FindField(L"name");
        score_ = points_->FindField(L"score");
        const long level = points_->FindField(L"level");
        // Scores 2.5 and -1 repeat and two names recur in another case, so both tie order and case
        // handling show in the expected positions.
        const std::vector<std::pair<const wchar_t*, double>> rows = {{L"bob", 2.5},  {L"Alice", -1}, {L"carol", 2.5},
                                                                     {L"alice", 10}, {L"Bob", -1},   {L"dave", 2.5}};
        const int levels[] = {3, -1, 1, 3, 1, -1};  // -1: NULL
        for (std::size_t i = 0; i < rows.size(); ++i) {
            IFeaturePtr feature = points_->CreateFeature();
            feature->putref_Shape(velkor::test::from_wkt("POINT (" + std::to_string(i) + " 0)"));
            feature->put_Value(name_, VARIANT(rows[i].first));
            feature->put_Value(score_, VARIANT(rows[i].second));
            feature->put_Value(level, levels[i] < 0 ? VARIANT::make_null() : VARIANT(levels[i]));
            feature->Store();
        }
    }

    // Input positions (the x of each shape) in the order the cursor gives.
    static std::vector<int> positions(ICursor* cursor)
    {
        std::vector<int> result;
        IFeatureCursorPtr features = cursor;
        EXPECT_TRUE(features);
        // A null feature ends the cursor. The x values were written from an integer counter, so
        // the cast back to int loses nothing.
        for (IFeaturePtr feature = features->NextFeature(); feature; feature = features->NextFeature())
            result.push_back(static_cast<int>(IPointPtr(feature->Shape())->X()));
        return result;
    }

    // Members are destroyed in reverse order, so the feature class and the workspace are released
    // before the folder object.
    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    IFeatureClassPtr points_;
    long name_ = -1;
    long score_ = -1;
};

TEST_P(TableSortKinds, OrdersByFieldsKeepingTiesInInputOrder)
{
    // For score ascending, -1 is at 1 and 4, 2.5 at 0, 2 and 5, and 10 at 3, which gives 1 4 0 2 5
    // 3. Descending reverses the groups but not the rows inside them: 3, then 0 2 5, then 1 4.
    // With case, capitals come first (Alice, Bob, alice, bob); without it Alice and alice tie and
    // keep their input order, 1 before 3.
    const struct {
        const wchar_t* fields;
        bool ascending;
        bool name_case_sensitive;
        std::vector<int> order;
    } cases[] = {
        {L"score", true, true, {1, 4, 0, 2, 5, 3}},
        {L"score", false, true, {3, 0, 2, 5, 1, 4}},
        {L"score, name", false, true, {3, 0, 2, 5, 1, 4}},
        {L"name", true, true, {1, 4, 3, 0, 2, 5}},
        {L"name", true, false, {1, 3, 0, 4, 2, 5}},
        {L"score,name", true, false, {1, 4, 0, 2, 5, 3}},
        // NULL before every number, after them all when descending.
        {L"level", true, true, {1, 5, 2, 4, 0, 3}},
        {L"level", false, true, {0, 3, 2, 4, 1, 5}},
        {L"level,score", true, true, {1, 5, 4, 2, 0, 3}},
        // No field: every row, as read.
        {L"", true, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        ITableSortPtr sort = new_table_sort();
        sort->put_Fields(c.fields);
        // Directions are set per field, also for fields the case does not sort by. None is set for
        // name, so with "score, name" descending the names within one score still ascend: bob,
        // carol, dave.
        sort->put_Ascending(L"score", c.ascending);
        sort->put_Ascending(L"level", c.ascending);
        sort->put_CaseSensitive(L"name", c.name_case_sensitive);
        sort->putref_Table(ITablePtr(points_));
        sort->Sort(nullptr);
        const std::vector<int> order = positions(sort->Rows());
        EXPECT_EQ(order, c.order) << std::string(c.fields, c.fields + wcslen(c.fields)) << " ascending " << c.ascending
                                  << " case " << c.name_case_sensitive;
        // The ids follow the rows; the rows can be read again.
        std::vector<int> by_id;
        // The id is turned back into a position through the feature's shape, so the check does not
        // depend on how a format numbers its rows.
        for (long long id : sort->IDs())
            by_id.push_back(static_cast<int>(IPointPtr(points_->GetFeature(id)->Shape())->X()));
        EXPECT_EQ(by_id, order);
        // The first cursor has been read to its end by now, so a second call to Rows must start
        // again from the first row.
        EXPECT_EQ(positions(sort->Rows()), order);
    }
}

TEST_P(TableSortKinds, RowsStayValidAndWholeWhateverTheCursor)
{
    // A recycling cursor hands out one object: each row is kept by its values.
    for (const bool recycling : {false, true}) {
        ITableSortPtr sort = new_table_sort();
        sort->put_Fields(L"name");
        sort->put_CaseSensitive(L"name", false);
        // The filter drops Alice and Bob, whose score is -1, and leaves four rows.
        IQueryFilterPtr filter = new_query_filter();
        filter->put_WhereClause(L"score > 0");
        sort->putref_Cursor(ICursorPtr(points_->Search(filter, recycling)));
        sort->Sort(nullptr);
        ICursorPtr rows = sort->Rows();
        // The sort object is let go before the first row is read, so the cursor must keep alive
        // whatever it needs.
        sort = nullptr;
        // Rows are collected first and checked after the cursor has ended. If they shared one
        // object, all four would show the last name.
        std::vector<IRowPtr> kept;
        for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow())
            kept.push_back(row);
        ASSERT_EQ(kept.size(), 4u) << recycling;
        const std::vector<std::wstring> names = {L"alice", L"bob", L"carol", L"dave"};
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i]->Value(name_).bstrVal(), names[i]) << recycling;
            EXPECT_GT(kept[i]->Value(score_).dblVal(), 0) << recycling;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, TableSortKinds, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

TEST(HeldRows, KeepsRowsPastTheBudgetInTheScratchFileAndRowsOfOtherKindsAsTheyAre)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint);
    const long label = points->FindField(L"label");
    constexpr int row_count = 40;
    for (int i = 0; i < row_count; ++i) {
        IFeaturePtr feature = points->CreateFeature();
        feature->put_Value(label, VARIANT(L"row " + std::to_wstring(i)));
        feature->Store();
    }
    // A buffer is not a row read: it is kept as it is, here at position 20.
    IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
    // The default budget must hold all 41 entries without spilling, while a budget of 1 must
    // spill. The reads below expect the same rows from both.
    for (const std::size_t budget : {HeldRows::default_budget, std::size_t{1}}) {
        // The rows are asked for from the last: each run is written so.
        const auto last_first = [](std::size_t first, std::size_t count) {
            // The comparison is made before the decrement, so the loop stops at first without the
            // unsigned value wrapping. For first 3 and count 4 the order is 6, 5, 4, 3.
            std::vector<std::uint32_t> order;
            for (std::size_t position = first + count; position-- > first;)
                order.push_back(static_cast<std::uint32_t>(position));
            return order;
        };
        // A recycling cursor hands out one object with each row's values.
        HeldRows held(last_first, budget);
        IFeatureCursorPtr rows = points->Search(nullptr, true);
        for (IFeaturePtr row = rows->NextFeature(); row; row = rows->NextFeature()) {
            // The size is 20 once rows 0 to 19 are in, so the buffer takes position 20 and row 20
            // moves to position 21.
            if (held.size() == 20)
                held.add(IRowPtr(buffer));
            held.add(row);
        }
        held.finish_adding();
        EXPECT_EQ(held.spilled(), budget == 1);
        ASSERT_EQ(held.size(), row_count + 1u);
        HeldRows::Reader reader(held);
        for (std::size_t position = held.size(); position-- > 0;) {
            if (position == 20) {
                // The reader must return the very object that was added, not a row rebuilt from
                // its values.
                EXPECT_TRUE(reader.row(position) == IRowPtr(buffer)) << budget;
                continue;
            }
            // Positions after the buffer are one ahead of the row number: position 21 holds row 20
            // and position 40 holds row 39.
            const int i = static_cast<int>(position < 20 ? position : position - 1);
            EXPECT_EQ(reader.row(position)->Value(label).bstrVal(), L"row " + std::to_wstring(i)) << budget;
            EXPECT_EQ(reader.oid(position), reader.row(position)->OID()) << budget;
        }
    }
}

}  // namespace
}  // namespace gdb::test
