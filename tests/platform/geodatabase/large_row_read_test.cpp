// A GeoPackage row larger than what a where clause may make is read whole
// without a where clause; with one, or when another reader takes the layer
// from a search half-way, the search fails with the reason instead of
// ending early as if the rows after it were not there.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/query_filter.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

class LargeRowReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            IFeatureWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir_.path());
            IFieldsEditPtr fields = new_fields();
            fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
            fields->AddField(make_field(L"data", esriFieldTypeBlob));
            ITablePtr table = workspace->CreateTable(L"rows", fields, CLSID_Object, GUID_NULL, L"");
            ICursorPtr insert = table->Insert(false);
            IRowBufferPtr buffer = table->CreateRowBuffer();
            for (int i = 0; i < 3; ++i)
                insert->InsertRow(buffer);
            insert->Flush();
        }
        // The middle row: one byte beyond what a where clause may make.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((dir_.path() / "data.gpkg").c_str(), &raw), SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        const std::string grow =
            "UPDATE rows SET data = zeroblob(" + std::to_string(largest_value_bytes + 1) + ") WHERE OBJECTID = 2";
        ASSERT_EQ(sqlite3_exec(db.get(), grow.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        table_ = IFeatureWorkspacePtr(factory_for(Kind::GeoPackage)->OpenFromFile(
                     com::path_text(dir_.path() / "data.gpkg")))
                     ->OpenTable(L"rows");
    }

    IQueryFilterPtr filter(const std::wstring& where)
    {
        IQueryFilterPtr result = new_query_filter();
        result->put_WhereClause(where);
        return result;
    }

    velkor::test::TempDir dir_;
    ITablePtr table_;
};

struct Walk {
    std::vector<long> ids;
    std::wstring error;  // "" when the walk ended without one
};

Walk walk(ICursor* cursor, const std::function<void()>& after_first = {})
{
    Walk result;
    try {
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
            result.ids.push_back(row->OID());
            if (result.ids.size() == 1 && after_first)
                after_first();
        }
    } catch (const _com_error& error) {
        result.error = error.Description();
    }
    return result;
}

TEST_F(LargeRowReadTest, WithoutAWhereClauseEveryRowIsRead)
{
    const Walk read = walk(table_->Search(nullptr, false));
    EXPECT_EQ(read.ids, (std::vector<long>{1, 2, 3})) << read.error;
    EXPECT_EQ(read.error, L"");
}

TEST_F(LargeRowReadTest, AWhereClauseThatMeetsTheRowSaysSoInsteadOfEndingEarly)
{
    const struct {
        const char* name;
        bool other_reader;  // another search takes the layer after the first row
    } cases[] = {{"alone", false}, {"with another reader", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ICursorPtr cursor = table_->Search(filter(L"OBJECTID > 0"), false);
        ICursorPtr other;
        const Walk read = walk(cursor, [&] {
            if (c.other_reader) {
                other = table_->Search(nullptr, false);
                other->NextRow();
            }
        });
        EXPECT_EQ(read.ids, (std::vector<long>{1}));
        EXPECT_NE(read.error.find(L"larger than the 256 MiB"), std::wstring::npos) << read.error;
        // The table still answers afterwards.
        EXPECT_EQ(table_->RowCount(nullptr), 3);
    }
}

}  // namespace
}  // namespace gdb::test
