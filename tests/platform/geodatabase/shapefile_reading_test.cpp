// Shapefiles as other programs leave them: records deleted but not packed
// are not counted, two shapefiles whose names differ only in case are each
// read from their own files, and a record of another shape kind or an index
// entry pointing into another record is refused naming the record, never
// passed over in silence.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gdal.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/shapefile_writer_fixture.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/corpus.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::CorpusStore;

IFeatureWorkspacePtr open_folder(const fs::path& folder)
{
    return IFeatureWorkspacePtr(factory_for(Kind::Shapefile)->OpenFromFile(com::path_text(folder)));
}

struct Walk {
    std::vector<long> ids;
    std::string error;  // "" when the walk ended without one
};

Walk walk(ITable* table, const std::wstring& where = {})
{
    Walk result;
    try {
        IQueryFilterPtr filter;
        if (!where.empty()) {
            filter = new_query_filter();
            filter->put_WhereClause(where);
        }
        ICursorPtr cursor = table->Search(filter, false);
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
            result.ids.push_back(row->OID());
    } catch (const _com_error& error) {
        result.error = com::utf8_from_wide(std::wstring(error.Description()));
    }
    return result;
}

std::uint32_t read_u32_at(const fs::path& file, std::streamoff at, bool big)
{
    std::ifstream in(file, std::ios::binary);
    in.seekg(at);
    unsigned char b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    return big ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3])
               : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0]);
}

void write_at(const fs::path& file, std::streamoff at, const std::string& bytes)
{
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.flush());
}

std::string u32(std::uint32_t value, bool big)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[big ? 3 - i : i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string f64(double value)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// Where the .shx places record `number` (from 1): offset and content length in bytes.
std::pair<std::uint32_t, std::uint32_t> index_entry(const fs::path& shx, int number)
{
    const std::streamoff at = 100 + 8 * std::streamoff(number - 1);
    return {2 * read_u32_at(shx, at, true), 2 * read_u32_at(shx, at + 4, true)};
}

TEST(ShapefileReading, RecordsAnotherProgramDeletedWithoutPackingAreNotCounted)
{
    VELKOR_REQUIRE_CORPUS();
    velkor::test::TempDir dir;
    const fs::path shp = velkor::test::copy_corpus_layer(CorpusStore::shapefile, "counties", dir.path());
    const fs::path dbf = fs::path(shp).replace_extension(".dbf");
    // dBASE's deletion mark leads each record.
    const std::uint32_t header_bytes = read_u32_at(dbf, 8, false) & 0xffff;
    const std::uint32_t record_bytes = read_u32_at(dbf, 10, false) & 0xffff;
    for (const std::uint32_t record : {0u, 1000u, 3230u})
        write_at(dbf, header_bytes + std::streamoff(record) * record_bytes, "*");
    const long total = static_cast<long>(velkor::test::corpus_count(CorpusStore::shapefile, "counties"));
    ITablePtr counties = open_folder(shp.parent_path())->OpenTable(L"counties");
    for (const std::wstring& where : {std::wstring(), std::wstring(L"name LIKE 'A%'")}) {
        SCOPED_TRACE(com::utf8_from_wide(where));
        const Walk listed = walk(counties, where);
        ASSERT_EQ(listed.error, "");
        if (where.empty()) {
            EXPECT_EQ(static_cast<long>(listed.ids.size()), total - 3);
        }
        IQueryFilterPtr filter;
        if (!where.empty()) {
            filter = new_query_filter();
            filter->put_WhereClause(where);
        }
        EXPECT_EQ(counties->RowCount(filter), static_cast<long>(listed.ids.size()));
    }
}

TEST(ShapefileReading, TwoShapefilesWhoseNamesDifferInCaseAreEachReadFromTheirOwnFiles)
{
    VELKOR_REQUIRE_CORPUS();
    GDALAllRegister();
    velkor::test::TempDir dir;
    const fs::path shp = velkor::test::copy_corpus_layer(CorpusStore::shapefile, "counties", dir.path());
    const fs::path folder = shp.parent_path();
    // "Counties": the first county alone, written beside the others.
    std::string first_name;
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> source(GDALDataset::Open(shp.c_str(), GDAL_OF_VECTOR));
        ASSERT_TRUE(source);
        OGRLayer* counties = source->GetLayer(0);
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
        std::unique_ptr<GDALDataset> twin(
            driver->Create((folder / "Counties.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(twin);
        OGRLayer* layer = twin->CreateLayer("Counties", counties->GetSpatialRef(), wkbPolygon, nullptr);
        ASSERT_TRUE(layer);
        OGRFeatureDefn* definition = counties->GetLayerDefn();
        for (int i = 0; i < definition->GetFieldCount(); ++i)
            ASSERT_EQ(layer->CreateField(definition->GetFieldDefn(i)), OGRERR_NONE);
        const std::unique_ptr<OGRFeature> first(counties->GetFeature(0));
        ASSERT_TRUE(first);
        first_name = first->GetFieldAsString("name");
        OGRFeature copy(layer->GetLayerDefn());
        ASSERT_EQ(copy.SetFrom(first.get()), OGRERR_NONE);
        ASSERT_EQ(layer->CreateFeature(&copy), OGRERR_NONE);
    }
    ASSERT_TRUE(fs::exists(folder / "counties.dbf"));
    IFeatureWorkspacePtr workspace = open_folder(folder);
    const struct {
        const wchar_t* name;
        long rows;
    } cases[] = {{L"Counties", 1}, {L"counties", static_cast<long>(velkor::test::corpus_count(
                                                    CorpusStore::shapefile, "counties"))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(com::utf8_from_wide(c.name));
        IFeatureClassPtr features = workspace->OpenFeatureClass(c.name);
        const Walk listed = walk(ITablePtr(features));
        EXPECT_EQ(listed.error, "");
        EXPECT_EQ(static_cast<long>(listed.ids.size()), c.rows);
        EXPECT_EQ(ITablePtr(features)->RowCount(nullptr), c.rows);
        IFeaturePtr first = features->GetFeature(0);
        EXPECT_EQ(com::utf8_from_wide(first->Value(first->Fields()->FindField(L"name")).bstrVal()), first_name);
        EXPECT_TRUE(first->Shape());
    }
}

TEST(ShapefileReading, ARecordOfAnotherShapeKindIsRefusedNamingTheRowAndRecord)
{
    velkor::test::TempDir dir;
    // Record 2 a small line made a point; in the long line's folder the
    // large record 2 retyped as the writers left it.
    write_shapefile(dir.path(), "lines", wkbLineString,
                    {"LINESTRING (0 0,1 1)", "LINESTRING (5 5,6 6)", "LINESTRING (2 2,3 3)"});
    {
        const auto [offset, length] = index_entry(dir.path() / "lines.shx", 2);
        ASSERT_EQ(length, 80u);
        write_at(dir.path() / "lines.shp", offset + 4, u32(10, true) + u32(1, false) + f64(5) + f64(5));
        write_at(dir.path() / "lines.shx", 100 + 8 + 4, u32(10, true));
    }
    const fs::path large = dir.path() / "large";
    fs::create_directory(large);
    write_long_line(large, 600'000);
    struct Case {
        fs::path folder;
        const wchar_t* name;
        std::uint32_t type;  // 0: as written above
        const char* kind;
    };
    const Case cases[] = {
        {dir.path(), L"lines", 0, "a point"},          {large, L"line", 1, "a point"},
        {large, L"line", 11, "a point"},               {large, L"line", 21, "a point"},
        {large, L"line", 18, "a multipoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        if (c.type != 0)
            write_at(c.folder / "line.shp", index_entry(c.folder / "line.shx", 2).first + 8, u32(c.type, false));
        const std::string reason = "Cannot read the row 1 of '" + com::utf8_from_wide(c.name) + "' in '" +
            c.folder.string() + "': its shape (record 2 of the .shp) is " + c.kind + ", but '" +
            com::utf8_from_wide(c.name) + "' holds polylines.";
        IFeatureClassPtr lines = open_folder(c.folder)->OpenFeatureClass(c.name);
        const Walk listed = walk(ITablePtr(lines));
        EXPECT_EQ(listed.ids, std::vector<long>{0});
        EXPECT_EQ(listed.error, reason);
        try {
            lines->GetFeature(1);
            ADD_FAILURE() << "the row was read";
        } catch (const _com_error& error) {
            EXPECT_EQ(com::utf8_from_wide(std::wstring(error.Description())), reason);
        }
        // The rows of the class's kind are read as before.
        EXPECT_TRUE(lines->GetFeature(2)->Shape());
    }
}

TEST(ShapefileReading, AnIndexEntryPointingIntoTheRecordBeforeIsRefusedNamingBoth)
{
    velkor::test::TempDir dir;
    write_shapefile(dir.path(), "lines", wkbLineString,
                    {"LINESTRING (0 0,1 1)", "LINESTRING (5 5,6 6)", "LINESTRING (2 2,3 3)"});
    const auto [second, length] = index_entry(dir.path() / "lines.shx", 2);
    // Record 3 placed 40 bytes into record 2.
    write_at(dir.path() / "lines.shx", 100 + 16, u32((second + 40) / 2, true));
    const Walk listed = walk(ITablePtr(open_folder(dir.path())->OpenFeatureClass(L"lines")));
    EXPECT_TRUE(listed.ids.empty());
    const std::string reason = "'lines.shx' places record 3 at byte " + std::to_string(second + 40) +
        " of 'lines.shp', inside record 2 (bytes " + std::to_string(second) + " to " +
        std::to_string(second + 8 + length - 1) + "), so the shape of the feature with ID 2 cannot be found";
    EXPECT_NE(listed.error.find(reason), std::string::npos) << listed.error;
}

}  // namespace
}  // namespace gdb::test
