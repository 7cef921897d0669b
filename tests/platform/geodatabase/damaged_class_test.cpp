// Damage is named as the cause: a file geodatabase class whose table file is
// damaged, whatever a search asks of it (a search with no where clause is not
// refused for its clause), and a GeoPackage whose list of contents names a
// table it does not hold.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/com_error.h"
#include "platform/geodatabase/query_filter.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// The description of the error the call raised; "" when it raised none.
template <typename Call>
std::wstring error_of(Call&& call)
{
    try {
        call();
    } catch (const _com_error& error) {
        return error.Description();
    }
    return {};
}

TEST(DamagedClass, ATableFileWithADamagedHeaderIsNamedAsDamaged)
{
    velkor::test::TempDir dir;
    {
        IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
        ITablePtr table(create_feature_class(IFeatureWorkspacePtr(workspace), L"points", esriGeometryPoint));
        ICursorPtr insert = table->Insert(false);
        insert->InsertRow(table->CreateRowBuffer());
        insert->Flush();
    }
    const fs::path geodatabase = dir / "data.gdb";
    // The first class of a new geodatabase; its header's offset of the
    // field descriptions points past the file.
    {
        std::fstream file(geodatabase / "a00000009.gdbtable", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file);
        file.seekp(32);
        file.write("\xFF\xFF\xFF\x7F", 4);
    }
    const std::wstring expected = L"Cannot read the rows of '" + com::path_text(geodatabase / "points") +
        L"': its file 'a00000009.gdbtable' is damaged";
    IWorkspacePtr workspace = factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase));
    ITablePtr table;
    const std::wstring opened = error_of([&] { table = IFeatureWorkspacePtr(workspace)->OpenTable(L"points"); });
    ASSERT_TRUE(opened.empty()) << opened;
    ASSERT_TRUE(table);
    IQueryFilterPtr some = new_query_filter();
    some->put_WhereClause(L"OBJECTID > 0");
    const std::wstring errors[] = {
        error_of([&] { ICursorPtr(table->Search(nullptr, false))->NextRow(); }),
        error_of([&] { ICursorPtr(table->Search(some, false))->NextRow(); }),
        error_of([&] { table->RowCount(nullptr); }),
    };
    for (const std::wstring& error : errors) {
        EXPECT_NE(error.find(expected), std::wstring::npos) << error;
        EXPECT_EQ(error.find(L"Invalid where clause"), std::wstring::npos) << error;
    }
}

TEST(DamagedClass, ANameTheGeoPackagesContentsListWithoutATableIsRefusedAsDamage)
{
    velkor::test::TempDir dir;
    create_workspace(Kind::GeoPackage, dir.path());
    const fs::path geopackage = dir / "data.gpkg";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(geopackage.c_str(), &db), SQLITE_OK);
        const int listed = sqlite3_exec(
            db, "INSERT INTO gpkg_contents (table_name, data_type, identifier) VALUES ('ghost', 'features', 'ghost')",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(listed, SQLITE_OK);
    }
    IWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(geopackage));
    const std::wstring error = error_of(
        [&] { create_feature_class(IFeatureWorkspacePtr(workspace), L"ghost", esriGeometryPoint); });
    EXPECT_NE(error.find(L"Cannot create 'ghost' in '" + com::path_text(geopackage) +
                         L"': its list of contents (gpkg_contents) already names 'ghost'"),
              std::wstring::npos)
        << error;
    EXPECT_EQ(error.find(L"UNIQUE"), std::wstring::npos) << error;
    // Another name is made as ever.
    EXPECT_TRUE(create_feature_class(IFeatureWorkspacePtr(workspace), L"places", esriGeometryPoint));
}

}  // namespace
}  // namespace gdb::test
