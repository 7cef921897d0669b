// A search that meets a row whose shape cannot be read fails naming that
// row, as well as the driver's reason: the driver's words alone ("Unable to
// read geometry") leave the user to look for it among all the rows.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// Builds the number from four bytes, the most significant first: 00 00 00 32 in hex gives 50. The
// cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits.
// The caller must make sure that four bytes exist from `at` on.
std::uint32_t big_endian_at(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The second shape's count of parts beyond all reason.
void damage_second_shape(const fs::path& folder)
{
    std::ifstream index(folder / "squares.shx", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(index), std::istreambuf_iterator<char>()};
    // The .shx has a 100-byte header and then 8 bytes a record, so the second entry is at 108. Its
    // offset counts 16-bit words, hence the doubling: 118 words would be byte 236 of the .shp.
    const std::uint32_t offset = big_endian_at(bytes, 100 + 8) * 2;
    std::fstream shapes(folder / "squares.shp", std::ios::in | std::ios::out | std::ios::binary);
    // After the record's header, its type and its box.
    shapes.seekp(offset + 8 + 4 + 32);
    // Little-endian, unlike the offsets in the index: 0x05F5E100, that is 100,000,000 parts. The
    // casts are needed where char is signed, since 0xE1 and 0xF5 do not fit it and braces refuse
    // narrowing.
    const char parts[4] = {0, static_cast<char>(0xE1), static_cast<char>(0xF5), 0x05};
    shapes.write(parts, 4);
}

// The second row's shape a blob that ends in its middle.
void damage_second_blob(const fs::path& gpkg)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(gpkg.c_str(), &raw), SQLITE_OK);
    // Closes the database also when a later ASSERT returns from this function early.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    std::string column;
    std::vector<std::string> triggers;
    sqlite3_exec(
        db.get(), "SELECT column_name FROM gpkg_geometry_columns WHERE table_name = 'squares'",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &column, nullptr);
    // Its index's triggers call functions only the driver has.
    sqlite3_exec(
        db.get(), "SELECT name FROM sqlite_master WHERE type = 'trigger'",
        [](void* out, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
            return 0;
        },
        &triggers, nullptr);
    // The names were gathered first, so that no DROP changes sqlite_master while the SELECT is
    // still reading it.
    for (const auto& trigger : triggers)
        ASSERT_EQ(sqlite3_exec(db.get(), ("DROP TRIGGER \"" + trigger + "\"").c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
    const std::string update =
        "UPDATE squares SET \"" + column + "\" = X'4750000100000000010300000001000000' WHERE rowid = 2";
    ASSERT_EQ(sqlite3_exec(db.get(), update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(DamagedRow, ASearchThatMeetsARowItCannotReadNamesTheRow)
{
    // Shapefile IDs count from 0 and GeoPackage IDs from 1, so the same second row is ID 1 in one
    // and ID 2 in the other.
    const struct {
        Kind kind;
        void (*damage)(const fs::path&);
        const wchar_t* row;
    } cases[] = {
        {Kind::Shapefile, damage_second_shape, L"(the row with ID 1)"},
        {Kind::GeoPackage, damage_second_blob, L"(the row with ID 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kind_name(c.kind));
        velkor::test::TempDir dir;
        std::wstring where;
        {
            // The inner block releases the workspace, cursor and buffer before the files are
            // damaged; the path outlives it, for the damage and the reopening.
            IWorkspacePtr workspace = create_workspace(c.kind, dir.path());
            where = workspace->PathName();
            IFeatureClassPtr squares =
                create_feature_class(IFeatureWorkspacePtr(workspace), L"squares", esriGeometryPolygon);
            IFeatureCursorPtr insert = squares->Insert(true);
            IFeatureBufferPtr buffer = squares->CreateFeatureBuffer();
            for (int i = 0; i < 3; ++i) {
                // Squares one unit wide with a gap of one between them: i = 1 gives x from 2 to 3.
                const std::string x0 = std::to_string(i * 2), x1 = std::to_string(i * 2 + 1);
                buffer->putref_Shape(velkor::test::from_wkt(
                    ("POLYGON ((" + x0 + " 0," + x0 + " 1," + x1 + " 1," + x1 + " 0," + x0 + " 0))").c_str()));
                insert->InsertFeature(buffer);
            }
            insert->Flush();
        }
        c.damage(com::to_path(where));
        IFeatureClassPtr squares =
            IFeatureWorkspacePtr(factory_for(c.kind)->OpenFromFile(where))->OpenFeatureClass(L"squares");
        std::wstring error;
        long read = 0;
        try {
            IFeatureCursorPtr cursor = squares->Search(nullptr, false);
            while (cursor->NextFeature())
                ++read;
        } catch (const _com_error& failure) {
            error = failure.Description();
        }
        // The first row is read, the second raises, and the third is never reached. A count of 0
        // would mean that the search failed before the damaged row, 3 that the damage went
        // unnoticed.
        EXPECT_EQ(read, 1);
        EXPECT_NE(error.find(L"Cannot read the rows of 'squares'"), std::wstring::npos)
            << std::string(error.begin(), error.end());
        EXPECT_NE(error.find(c.row), std::wstring::npos) << std::string(error.begin(), error.end());
    }
}

}  // namespace
}  // namespace gdb::test
