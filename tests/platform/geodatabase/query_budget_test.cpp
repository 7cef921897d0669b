// Where clauses that would run for ever in a GeoPackage are stopped: by the
// budget every search and count gets, and by the caller's cancel tracker.
#include <gtest/gtest.h>

#include "platform/com/cancel_tracker.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/query_budget.h"
#include "platform/geodatabase/query_filter.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

// Never ends without a bound: the recursion has no stop.
const wchar_t* const endless = L"OBJECTID IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                               L"SELECT x FROM c WHERE x < 0)";

class QueryBudgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
        table_ = ITablePtr(create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint));
        ICursorPtr insert = table_->Insert(false);
        IRowBufferPtr buffer = table_->CreateRowBuffer();
        for (int i = 0; i < 3; ++i)
            insert->InsertRow(buffer);
        insert->Flush();
    }

    IQueryFilterPtr filter(const std::wstring& where)
    {
        IQueryFilterPtr result = new_query_filter();
        result->put_WhereClause(where);
        return result;
    }

    // The description of the error the call raised; "" when it raised none.
    template <typename Call>
    std::wstring error_of(Call&& call)
    {
        try {
            call();
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_ABORT);
            return error.Description();
        }
        return {};
    }

    velkor::test::TempDir dir_;
    ITablePtr table_;
};

TEST_F(QueryBudgetTest, AnEndlessSubQueryIsStoppedInSearchAndCount)
{
    const std::wstring searched = error_of([&] { table_->Search(filter(endless), true)->NextRow(); });
    EXPECT_NE(searched.find(L"needs more work than a where clause may do"), std::wstring::npos) << searched;
    const std::wstring counted = error_of([&] { table_->RowCount(filter(endless)); });
    EXPECT_NE(counted.find(L"needs more work than a where clause may do"), std::wstring::npos) << counted;
    // The table still answers afterwards.
    EXPECT_EQ(table_->RowCount(filter(L"OBJECTID > 1")), 2);
}

TEST_F(QueryBudgetTest, ACancelledTrackerStopsTheQuery)
{
    auto tracker = com::make<CancelTracker>();
    tracker->Cancel();
    const QueryCancel scope(ITrackCancelPtr(tracker).get());
    const std::wstring error = error_of([&] { table_->Search(filter(endless), true)->NextRow(); });
    EXPECT_NE(error.find(L"was cancelled"), std::wstring::npos) << error;
}

}  // namespace
}  // namespace gdb::test
