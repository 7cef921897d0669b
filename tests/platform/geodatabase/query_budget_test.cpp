// Where clauses that would run for ever in a GeoPackage are stopped: by the
// budget every search and count gets, and by the caller's cancel tracker.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <limits>
#include <memory>

#include "platform/com/cancel_tracker.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/query_filter.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/scoped_env.h"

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

// Each row of the clause makes a value as large as a where clause may: the
// search and the count stop once the rows together ran longer than a query
// may (here lowered), and say so.
TEST_F(QueryBudgetTest, AQueryIsStoppedOnceItsRowsTogetherRanLongerThanAQueryMay)
{
    ICursorPtr insert = table_->Insert(false);
    IRowBufferPtr buffer = table_->CreateRowBuffer();
    for (int i = 0; i < 20; ++i)
        insert->InsertRow(buffer);
    insert->Flush();
    const velkor::test::ScopedEnv limit("VELKOR_QUERY_SECONDS", "0.2");
    const std::wstring slow = L"length(printf('%.*c', 1000000000, 'x')) > 0";
    const std::wstring searched = error_of([&] {
        ICursorPtr cursor = table_->Search(filter(slow), false);
        while (cursor->NextRow()) {
        }
    });
    EXPECT_NE(searched.find(L"ran longer than the 0.2 s a where clause may run"), std::wstring::npos) << searched;
    const std::wstring counted = error_of([&] { table_->RowCount(filter(slow)); });
    EXPECT_NE(counted.find(L"ran longer than the 0.2 s a where clause may run"), std::wstring::npos) << counted;
    // A clause as cheap as it is usual has the time it needs.
    EXPECT_EQ(table_->RowCount(filter(L"OBJECTID > 1")), 22);
}

// printf() and format() give NULL for a text beyond the bound on values:
// the clause would match nothing without a word. Below the bound they are
// what they were. The time a query may run is out of reach: on a busy
// machine it would stop the clause first.
TEST_F(QueryBudgetTest, PrintfBeyondTheBoundOnValuesSaysSo)
{
    const velkor::test::ScopedEnv untimed("VELKOR_QUERY_SECONDS", "1000000");
    const struct {
        const wchar_t* where;
        long rows;  // -1: stopped
    } cases[] = {
        {L"length(printf('%.*c', 300000000, 'x')) > 0", -1},
        {L"length(format('%.*c', 300000000, 'x')) > 0", -1},
        {L"printf('%05d-%s', OBJECTID, 'a') = '00002-a'", 1},
        {L"format('%.3c', 'y') = 'yyy' AND printf(NULL) IS NULL AND printf('%d') = '0'", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        long counted = -1;
        const std::wstring error = error_of([&] { counted = table_->RowCount(filter(c.where)); });
        if (c.rows < 0) {
            EXPECT_NE(error.find(L"larger than the 256 MiB a where clause may handle"), std::wstring::npos) << error;
        } else {
            EXPECT_EQ(error, L"");
            EXPECT_EQ(counted, c.rows);
        }
    }
}

TEST(QueryBudgetTime, ASubQueryIsStoppedByTimeWhateverStepsAreLeft)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    watch_statements(db.get());
    const QueryBudget budget(std::numeric_limits<std::uint64_t>::max(), std::chrono::milliseconds(100));
    const int status =
        sqlite3_exec(db.get(),
                     "SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                     "SELECT x FROM c WHERE x < 0)",
                     nullptr, nullptr, nullptr);
    EXPECT_EQ(status, SQLITE_INTERRUPT);
    const std::wstring error = [&] {
        try {
            budget.raise_if_stopped("endless");
        } catch (const _com_error& e) {
            return std::wstring(e.Description());
        }
        return std::wstring();
    }();
    EXPECT_NE(error.find(L"needs more work than a where clause may do"), std::wstring::npos) << error;
}

TEST(QueryBudgetTime, OnlyClausesWithASubQueryAreBoundByTime)
{
    const std::pair<const char*, bool> cases[] = {
        {"OBJECTID IN (SELECT 1)", true},
        {"x IN (select a.OBJECTID FROM wells a, wells b)", true},
        {"(SELECT 2) = 2", true},
        {"NAME = 'SELECT'", false},
        {"\"select\" = 1", false},
        {"[SELECT] = 1", false},
        {"selected = 1 AND unselect = 0", false},
        {"NAME = 'it''s' AND 1 IN (SELECT 1)", true},
        {"", false},
    };
    for (const auto& [where, expected] : cases)
        EXPECT_EQ(has_sub_query(where), expected) << where;
}

}  // namespace
}  // namespace gdb::test
