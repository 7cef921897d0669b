#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <gdal.h>
#include <sqlite3.h>

#include "platform/com/path_text.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/stored_distinct_values.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

// The values a pass over every row gives, as text, NULL as "<null>".
std::wstring text_of(const VARIANT& value)
{
    if (value.vt() == VT_NULL)
        return L"<null>";
    VARIANT text;
    return SUCCEEDED(VariantChangeType(text, value, 0, VT_BSTR)) ? std::wstring(text.bstrVal()) : L"?";
}

// The texts of the values a pass over every row of `table` gives in `field`.
std::set<std::wstring> scanned_values(ITable* table, long field)
{
    std::set<std::wstring> scanned;
    ICursorPtr cursor = table->Search(nullptr, true);
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
        scanned.insert(text_of(row->Value(field)));
    return scanned;
}

// The stored values are those of the pass, each once; one fewer allowed
// than there are leaves the choice to a pass over the rows.
void expect_stored_values_are(ITable* table, long field, const std::set<std::wstring>& scanned)
{
    const auto stored = read_stored_distinct_values(table, field, 10);
    ASSERT_TRUE(stored);
    std::set<std::wstring> read;
    for (const VARIANT& value : *stored)
        read.insert(text_of(value));
    EXPECT_EQ(read, scanned);
    EXPECT_EQ(stored->size(), scanned.size());
    EXPECT_FALSE(read_stored_distinct_values(table, field, scanned.size() - 1));
}

// For each format: text in two cases and with a space, NULL, whole and
// real numbers (one with no short decimal form); afterwards the layer gives
// whole rows again.
TEST(StoredDistinctValues, AreTheValuesEveryRowGives)
{
    for (const Kind kind : {Kind::GeoPackage, Kind::Shapefile, Kind::FileGdb}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        IFeatureWorkspacePtr workspace = create_workspace(kind, dir.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(shape_field(esriGeometryPoint));
        fields->AddField(make_field(L"label", esriFieldTypeString, 20));
        fields->AddField(make_field(L"whole", esriFieldTypeInteger));
        fields->AddField(make_field(L"real", esriFieldTypeDouble));
        IFeatureClassPtr points =
            workspace->CreateFeatureClass(L"points", fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        const wchar_t* labels[] = {L"b", L"a", L"b", nullptr, L"a b", L"A", L"B"};
        const double reals[] = {2.5, 2.5, 1.0 / 3, 0.1, -7.25, 2.5, 1e-3};
        {
            IFeatureCursorPtr insert = points->Insert(true);
            IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
            for (int i = 0; i < 7; ++i) {
                buffer->putref_Shape(from_wkt("POINT (" + std::to_string(i) + " 0)"));
                buffer->put_Value(points->FindField(L"label"), labels[i] ? VARIANT(labels[i]) : VARIANT::make_null());
                buffer->put_Value(points->FindField(L"whole"),
                                  i == 4 ? VARIANT::make_null() : VARIANT(long(i % 3 - 1)));
                buffer->put_Value(points->FindField(L"real"), VARIANT(reals[i]));
                insert->InsertFeature(buffer);
            }
            insert->Flush();
        }
        for (const wchar_t* name : {L"label", L"whole", L"real"}) {
            SCOPED_TRACE(std::wstring(name));
            const long field = points->FindField(name);
            const ITablePtr table(points);
            expect_stored_values_are(table.get(), field, scanned_values(table.get(), field));
        }
        IFeatureCursorPtr cursor = points->Search(nullptr, true);
        IFeaturePtr first = cursor->NextFeature();
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->Shape());
        EXPECT_EQ(text_of(first->Value(points->FindField(L"label"))), L"b");
        EXPECT_EQ(text_of(first->Value(points->FindField(L"real"))), text_of(VARIANT(2.5)));
    }
}

// A new GeoPackage with what `script` adds to it through SQLite alone.
void write_geopackage_by_sql(const std::filesystem::path& file, const std::string& script)
{
    GDALAllRegister();
    GDALDatasetH created = GDALCreate(GDALGetDriverByName("GPKG"), file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_TRUE(created);
    GDALClose(created);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A GeoPackage table as SQL can leave one: runs of a value and of NULL, text
// compared without case (indexed, too), an indexed column, and a column with
// values stored as another type than its own, which the driver reads
// otherwise than SQLite gives them.
TEST(StoredDistinctValues, AreTheValuesEveryRowGivesFromGeoPackageColumnsAsSqlLeavesThem)
{
    velkor::test::TempDir dir;
    const std::filesystem::path file = dir.path() / "notes.gpkg";
    const char* script = R"(
        CREATE TABLE notes ("fid" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "nocase" TEXT COLLATE NOCASE,
                            "indexed" TEXT, "whole" INTEGER, "real" REAL, "mixed" INTEGER);
        CREATE INDEX notes_nocase ON notes ("nocase");
        CREATE INDEX notes_indexed ON notes ("indexed");
        INSERT INTO gpkg_contents (table_name, data_type, identifier) VALUES ('notes', 'attributes', 'notes');
        INSERT INTO notes ("nocase", "indexed", "whole", "real", "mixed") VALUES
            ('b', 'b', 1, 2.5, 1), ('b', 'b', 1, 2.5, 1), ('a', 'a', NULL, 1, 2), ('A', 'A', NULL, NULL, 2.5),
            (NULL, NULL, -1, NULL, 'x'), (NULL, NULL, 0, 0.1, 2), ('B', 'B', 1, 2.5, 1), ('a b', 'c', 2, 1e-3, 1);
    )";
    ASSERT_NO_FATAL_FAILURE(write_geopackage_by_sql(file, script));

    IFeatureWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(file));
    ITablePtr notes = workspace->OpenTable(L"notes");
    for (const wchar_t* name : {L"nocase", L"indexed", L"whole", L"real", L"mixed"}) {
        SCOPED_TRACE(std::wstring(name));
        const long field = notes->FindField(name);
        if (std::wstring(name) == L"mixed") {
            // 2.5 and "x" are not what the driver reads from an integer column.
            EXPECT_FALSE(read_stored_distinct_values(notes, field, 10));
            continue;
        }
        expect_stored_values_are(notes.get(), field, scanned_values(notes.get(), field));
    }
}

// Tables whose scan reads this much are read in two halves here.
constexpr std::uint64_t least_bytes_for_halves = 128 << 10;

// Where a table's blob lies among its columns: before the values, as a
// layer's shapes do, or after them.
enum class Blob { first, last };

// A GeoPackage table of `rows` rows, each with a blob of `padding` bytes,
// made by SQL in one transaction. By quarters of the rows: values that come
// back in the second half, values first given there (NULL among them) and a
// value of another type than the column's, in the second half only.
std::filesystem::path write_halves_table(const std::filesystem::path& folder, int row_count = 4002, int padding = 0,
                                         Blob blob = Blob::first)
{
    const std::filesystem::path file = folder / "halves.gpkg";
    const std::string rows = std::to_string(row_count);
    const std::string values = R"("whole" INTEGER, "label" TEXT, "real" REAL, "mixed" INTEGER)";
    const std::string script = R"(
        CREATE TABLE halves ("fid" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, )" +
        (blob == Blob::first ? R"("padding" BLOB, )" + values : values + R"(, "padding" BLOB)") + R"();
        INSERT INTO gpkg_contents (table_name, data_type, identifier) VALUES ('halves', 'attributes', 'halves');
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
        rows + R"()
        INSERT INTO halves ("whole", "label", "real", "mixed", "padding")
        SELECT CASE i * 4 / ()" +
        rows + R"( + 1) WHEN 0 THEN 5 - 2 * (i % 2) WHEN 1 THEN 3
                    WHEN 2 THEN CASE WHEN i % 3 = 0 THEN 7 ELSE 3 END ELSE CASE i % 5 WHEN 0 THEN 1 ELSE 5 END END,
               CASE i * 4 / ()" +
        rows + R"( + 1) WHEN 0 THEN CASE WHEN i % 2 THEN 'b' ELSE 'a' END WHEN 1 THEN 'a'
                    WHEN 2 THEN CASE i % 4 WHEN 0 THEN 'c' WHEN 1 THEN NULL ELSE 'a' END
                    ELSE CASE WHEN i % 7 = 0 THEN 'B' ELSE 'b' END END,
               CASE i * 4 / ()" +
        rows + R"( + 1) WHEN 0 THEN 2.5 WHEN 1 THEN CASE WHEN i % 9 = 0 THEN 0.1 ELSE 2.5 END
                    WHEN 2 THEN -7.25 ELSE 1e-3 END,
               CASE WHEN i = )" +
        rows + R"( * 3 / 4 THEN 'x' ELSE i % 3 END,
               zeroblob()" +
        std::to_string(padding) + R"()
        FROM n;
    )";
    write_geopackage_by_sql(file, script);
    return file;
}

// The texts of the values a pass over every row gives, each where it first
// comes.
std::vector<std::wstring> first_values_of_a_pass(ITable* table, long field)
{
    std::vector<std::wstring> first;
    std::set<std::wstring> seen;
    ICursorPtr cursor = table->Search(nullptr, true);
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
        if (std::wstring text = text_of(row->Value(field)); seen.insert(text).second)
            first.push_back(text);
    return first;
}

// Whether reading the stored values of `field` began a transaction on the
// layer's connection, as only a read in two halves does.
bool read_in_halves(ITable* table, long field)
{
    TableCore* core = table_core_of(table);
    auto* db = core ? static_cast<sqlite3*>(core->workspace().dataset().GetInternalHandle("SQLITE_HANDLE")) : nullptr;
    if (!db) {
        ADD_FAILURE() << "no SQLite connection";
        return false;
    }
    bool begun = false;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* begun, void*, void* sql) {
            if (sqlite3_stricmp(static_cast<const char*>(sql), "BEGIN") == 0)
                *static_cast<bool*>(begun) = true;
            return 0;
        },
        &begun);
    const bool read = read_stored_distinct_values(table, field, 10, least_bytes_for_halves).has_value();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    EXPECT_TRUE(read);
    return begun;
}

void expect_stored_in_order_of_a_pass(ITable* table, long field)
{
    const std::vector<std::wstring> expected = first_values_of_a_pass(table, field);
    const auto stored = read_stored_distinct_values(table, field, 10, least_bytes_for_halves);
    ASSERT_TRUE(stored);
    std::vector<std::wstring> read;
    for (const VARIANT& value : *stored)
        read.push_back(text_of(value));
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(read_stored_distinct_values(table, field, expected.size() - 1, least_bytes_for_halves));
}

// Read in two halves at once, the values come as one pass gives them.
TEST(StoredDistinctValues, ComeInTheOrderOfOnePassWhenReadInHalves)
{
    velkor::test::TempDir dir;
    const std::filesystem::path file = write_halves_table(dir.path());
    IFeatureWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(file));
    ITablePtr halves = workspace->OpenTable(L"halves");
    for (const wchar_t* name : {L"whole", L"label", L"real"}) {
        SCOPED_TRACE(std::wstring(name));
        EXPECT_TRUE(read_in_halves(halves.get(), halves->FindField(name)));
        expect_stored_in_order_of_a_pass(halves.get(), halves->FindField(name));
    }
    // "x" in the second half is not what the driver reads from an integer column.
    EXPECT_FALSE(read_stored_distinct_values(halves, halves->FindField(L"mixed"), 10, least_bytes_for_halves));
}

// Rows of an unsaved edit are there only for the editing connection.
TEST(StoredDistinctValues, IncludeAnUnsavedEditOfATableLargeEnoughForHalves)
{
    velkor::test::TempDir dir;
    const std::filesystem::path file = write_halves_table(dir.path());
    IFeatureWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(file));
    ITablePtr halves = workspace->OpenTable(L"halves");
    IWorkspaceEditPtr edit(workspace);
    edit->StartEditing(false);
    edit->StartEditOperation();
    const long whole = halves->FindField(L"whole");
    {
        ICursorPtr insert = halves->Insert(true);
        IRowBufferPtr buffer = halves->CreateRowBuffer();
        buffer->put_Value(whole, VARIANT(long(42)));
        insert->InsertRow(buffer);
        insert->Flush();
    }
    expect_stored_in_order_of_a_pass(halves.get(), whole);
    EXPECT_EQ(first_values_of_a_pass(halves.get(), whole).back(), text_of(VARIANT(long(42))));
    edit->StopEditOperation();
    edit->StopEditing(false);
}

// What a scan reads decides: its rows' bytes as well as their number, so a
// few large rows are read in halves and a few small ones in one pass,
// without a transaction. Values before a blob larger than its page are
// read without the blob's overflow pages. The values come in the order of
// one pass either way.
TEST(StoredDistinctValues, AreReadInHalvesWhenTheScanReadsEnough)
{
    const struct {
        const char* table;
        int rows;
        int padding;
        Blob blob;
        bool halves;
    } cases[] = {
        {"few large rows", 26, 16 << 10, Blob::first, true},
        {"few large rows, the values before the blob", 26, 16 << 10, Blob::last, false},
        {"few small rows", 26, 0, Blob::first, false},
        {"many small rows", 4002, 0, Blob::first, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.table);
        velkor::test::TempDir dir;
        const std::filesystem::path file = write_halves_table(dir.path(), each.rows, each.padding, each.blob);
        IFeatureWorkspacePtr workspace = factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(file));
        ITablePtr halves = workspace->OpenTable(L"halves");
        for (const wchar_t* name : {L"whole", L"label", L"real"}) {
            SCOPED_TRACE(std::wstring(name));
            const long field = halves->FindField(name);
            EXPECT_EQ(read_in_halves(halves.get(), field), each.halves);
            expect_stored_in_order_of_a_pass(halves.get(), field);
        }
    }
}

}  // namespace
}  // namespace gdb::test
