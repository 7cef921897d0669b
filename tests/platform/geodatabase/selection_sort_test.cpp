/*
 * Checks selection sets and table sorts against one small table of five people, made anew for each
 * test in a GeoPackage workspace. The names repeat in different case and the ranks repeat too, so
 * ties, case and direction each change an expected order. Results are read back through a cursor
 * as a list of names, which makes content and order one comparison. The last test follows a sort
 * that is cancelled or asks for a field the table lacks.
 */
#include <gtest/gtest.h>

#include "platform/com/cancel_tracker.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table_sort.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

class Rows : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(Kind::GeoPackage, dir_.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"name", esriFieldTypeString, 20));
        fields->AddField(make_field(L"rank", esriFieldTypeInteger));
        table_ = IFeatureWorkspacePtr(workspace_)->CreateTable(L"people", fields, CLSID_Object, GUID_NULL, L"");
        // Ids follow insertion order from 1, so bob is 1, Alice 2, carol 3, alice 4 and Bob 5; the
        // tests below rely on these numbers.
        const std::vector<std::pair<const wchar_t*, int>> rows = {
            {L"bob", 2}, {L"Alice", 1}, {L"carol", 2}, {L"alice", 3}, {L"Bob", 1}};
        ICursorPtr insert = table_->Insert(true);
        IRowBufferPtr buffer = table_->CreateRowBuffer();
        // One buffer serves all rows, so both fields are set each time; otherwise a row would
        // carry the last one's value. Index 0 is OBJECTID, which the table fills itself.
        for (const auto& [name, rank] : rows) {
            buffer->put_Value(1, VARIANT(name));
            buffer->put_Value(2, VARIANT(static_cast<std::int32_t>(rank)));
            insert->InsertRow(buffer);
        }
    }

    std::vector<std::wstring> names(ICursor* cursor)
    {
        std::vector<std::wstring> result;
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
            result.push_back(row->Value(1).bstrVal());
        return result;
    }

    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    ITablePtr table_;
};

TEST_F(Rows, SelectionSetsSelectCountAndSearch)
{
    IQueryFilterPtr filter = new_query_filter();
    filter->put_WhereClause(L"rank = 2");
    ISelectionSetPtr selection = table_->Select(filter, esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr);
    EXPECT_EQ(selection->Count(), 2);
    std::vector<long long> ids;
    IEnumIDsPtr enum_ids = selection->IDs();
    for (long long id = enum_ids->Next(); id >= 0; id = enum_ids->Next())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<long long>{1, 3}));
    EXPECT_EQ(names(selection->Search(nullptr, false)), (std::vector<std::wstring>{L"bob", L"carol"}));
    filter->put_WhereClause(L"name = 'carol'");
    EXPECT_EQ(names(selection->Search(filter, true)), (std::vector<std::wstring>{L"carol"}));
    // The set {1, 3} gains 5 and loses 1, leaving {3, 5}, hence the count of 2.
    selection->Add(5);
    selection->RemoveList({1});
    EXPECT_EQ(selection->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr)->Count(), 2);
    EXPECT_EQ(table_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionOnlyOne, nullptr)->Count(), 1);
}

TEST_F(Rows, TableSortByFieldsWithDirectionAndCase)
{
    const struct {
        const wchar_t* fields;
        bool rank_ascending;
        bool case_sensitive;
        std::vector<std::wstring> order;
    } cases[] = {
        {L"rank, name", true, true, {L"Alice", L"Bob", L"bob", L"carol", L"alice"}},
        {L"rank,name", false, true, {L"alice", L"bob", L"carol", L"Alice", L"Bob"}},
        // Without case, equal names keep their input order.
        {L"name", true, false, {L"Alice", L"alice", L"bob", L"Bob", L"carol"}},
    };
    // A rank direction is set even where rank is not a sort field, as in the last case. In the
    // second case only rank is reversed: rank 3 comes first, while bob still precedes carol within
    // rank 2.
    for (const auto& c : cases) {
        ITableSortPtr sort = new_table_sort();
        sort->put_Fields(c.fields);
        sort->put_Ascending(L"rank", c.rank_ascending);
        sort->put_CaseSensitive(L"name", c.case_sensitive);
        sort->putref_Table(table_);
        sort->Sort(nullptr);
        EXPECT_EQ(names(sort->Rows()), c.order) << std::string(c.fields, c.fields + wcslen(c.fields));
    }
}

TEST_F(Rows, CancelledSortRaisesAbort)
{
    ITableSortPtr sort = new_table_sort();
    sort->put_Fields(L"name");
    sort->putref_Table(table_);
    ITrackCancelPtr tracker = com::make<CancelTracker>();
    // Cancelled before the sort starts, so the outcome does not depend on timing.
    tracker->Cancel();
    try {
        sort->Sort(tracker);
        ADD_FAILURE() << "sorted";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_ABORT);
    }
    EXPECT_THROW(sort->Rows(), _com_error);
    // Naming an unknown field is accepted here; the error is expected only from Sort.
    sort->put_Fields(L"nosuchfield");
    EXPECT_THROW(sort->Sort(nullptr), _com_error);
}

}  // namespace
}  // namespace gdb::test
