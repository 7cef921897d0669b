// A where clause that is refused is quoted in its message only in part: a
// clause of any length leaves the message readable.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/com_error.h"
#include "platform/geodatabase/query_filter.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

constexpr std::size_t depth = 100000;

TEST(LongWhereClause, ARefusedClauseIsQuotedInPart)
{
    const std::wstring clauses[] = {
        std::wstring(depth, L'(') + L"OBJECTID = 1" + std::wstring(depth, L')'),
        std::wstring(depth, L'(') + L"OBJECTID = 1",
    };
    for (const Kind kind : {Kind::Shapefile, Kind::GeoPackage, Kind::FileGdb}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        IWorkspacePtr workspace = create_workspace(kind, dir.path());
        ITablePtr table(create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint));
        ICursorPtr insert = table->Insert(false);
        insert->InsertRow(table->CreateRowBuffer());
        insert->Flush();
        for (const std::wstring& where : clauses) {
            SCOPED_TRACE(where.size());
            IQueryFilterPtr filter = new_query_filter();
            std::wstring description;
            try {
                filter->put_WhereClause(where);
                ICursorPtr rows = table->Search(filter, false);
                while (rows->NextRow()) {
                }
            } catch (const _com_error& error) {
                description = error.Description();
            }
            // A clause this deep is refused, by our check or by the store.
            ASSERT_FALSE(description.empty());
            EXPECT_LT(description.size(), 1000u) << description.substr(0, 300);
        }
    }
}

}  // namespace
}  // namespace gdb::test
