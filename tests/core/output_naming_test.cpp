/*
 * Checks how typed names turn into output paths, which storage type number a location name gives,
 * and how the last browsed location is kept in the registry. The path and storage cases use real
 * workspaces made in a temporary folder. A refused name gives an empty path and a message box,
 * which the scripted answers record for the test to read. The browse location cases depend on a
 * registry key that each test makes when it needs it.
 */
#include <gtest/gtest.h>

#include <QString>

#include "core/browse_location.h"
#include "core/output_naming.h"
#include "core_ui/output_questions.h"
#include "core/registry.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/scripted_answers.h"
#include "platform/win/registry_api.h"
#include "tests/core/output_dataset_fixture.h"

namespace velkor::test {
namespace {

std::string narrow(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

TEST(OutputNaming, TypedNamesBecomeCheckedOutputPaths)
{
    TempDir dir;
    const std::wstring folder = IWorkspacePtr(make_workspace(Kind::Shapefile, dir.path()))->PathName();
    const std::wstring gdb = IWorkspacePtr(make_workspace(Kind::FileGdb, dir.path()))->PathName();
    struct Case {
        std::wstring location;
        const wchar_t* typed;
        std::wstring path;  // "" when refused
        const wchar_t* reason;
    };
    // In a folder a .shp or .dbf ending is dropped whatever its case, and a trailing slash on the
    // location is not doubled. Another ending stays part of the name, so the dot in roads.txt
    // makes it invalid.
    const Case cases[] = {
        {folder, L"roads", folder + L"/roads", nullptr},
        {folder, L"roads.SHP", folder + L"/roads", nullptr},
        {folder, L"owners.Dbf", folder + L"/owners", nullptr},
        {folder + L"/", L"roads.shp", folder + L"/roads", nullptr},
        {gdb, L"roads", gdb + L"/roads", nullptr},
        {folder, L"roads.txt", L"", L"Table name contains an invalid character"},
        {folder, L"my roads", L"", L"Table name contains an invalid character"},
        {gdb, L"select", L"", L"Table name is a SQL reserved word"},
        {gdb, L"2roads", L"", L"Table name has an invalid starting character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.typed));
        // Made afresh for each case and before the call, so shown() holds the boxes of this case
        // alone.
        ui::scripted_answers answers;
        EXPECT_EQ(utils::dataset_name_to_path(c.location, c.typed), c.path);
        const auto shown = answers.shown();
        if (!c.reason) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, std::wstring(L"Invalid output table name:\n") + c.reason);
        EXPECT_EQ(shown[0].caption, L"Velkor Pro");
        // The mask keeps just the icon bits, so the check does not depend on the buttons of the
        // box.
        EXPECT_EQ(shown[0].style & MB_ICONMASK, MB_ICONHAND);
    }
}

TEST(OutputNaming, LocationAndGeodatabaseNames)
{
    EXPECT_EQ(utils::location_name_to_path(L"/data", L"maps"), L"/data/maps");
    EXPECT_EQ(utils::location_name_to_path(L"/", L"maps"), L"/maps");
    EXPECT_EQ(utils::geodatabase_name_to_path(L"/data", L"city.GPKG"), L"/data/city");
    EXPECT_EQ(utils::geodatabase_name_to_path(L"/data", L"city.gdb"), L"/data/city.gdb");
    // An ending is replaced when it matches the wanted extension, ignoring case: city.GPKG becomes
    // city.gpkg, but city.gdb with the .gpkg extension becomes city.gdb.gpkg. A name with nothing
    // before the extension gives an empty path.
    const struct {
        const wchar_t* typed;
        const wchar_t* extension;
        const wchar_t* path;
    } cases[] = {
        {L"city", utils::personal_gdb_extension, L"/data/city.gpkg"},
        {L"city.GPKG", utils::personal_gdb_extension, L"/data/city.gpkg"},
        {L"city.gdb", utils::personal_gdb_extension, L"/data/city.gdb.gpkg"},
        {L"city.Gdb", utils::file_gdb_extension, L"/data/city.gdb"},
        {L".gdb", utils::file_gdb_extension, L""},
        {L"", utils::file_gdb_extension, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::new_geodatabase_path(L"/data/", c.typed, c.extension), c.path) << narrow(c.typed);
}

TEST(OutputNaming, StorageKindOfLocations)
{
    TempDir dir;
    write_file_gdb_with_feature_dataset(dir.path(), "city", "transport");
    IWorkspaceNamePtr city =
        IDatasetPtr(gdb::new_file_gdb_workspace_factory()->OpenFromFile((dir / "city.gdb").wstring()))->FullName();
    IWorkspaceNamePtr personal = IDatasetPtr(make_workspace(Kind::GeoPackage, dir.path()))->FullName();
    IWorkspaceNamePtr folder = IDatasetPtr(make_workspace(Kind::Shapefile, dir.path()))->FullName();
    // A feature dataset takes the number of the file geodatabase that holds it. A table name in
    // that same geodatabase gives 0, as do a folder, a server connection and null.
    const std::pair<IUnknownPtr, int> cases[] = {
        {IUnknownPtr(personal), 2},
        {IUnknownPtr(city), 3},
        {IUnknownPtr(gdb::new_feature_dataset_name(city, L"transport")), 3},
        {IUnknownPtr(folder), 0},
        {IUnknownPtr(gdb::new_workspace_name(gdb::new_sde_workspace_factory(), L"server")), 0},
        {IUnknownPtr(gdb::new_table_name(city, L"roads")), 0},
        {nullptr, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(utils::storage_type_of_name(cases[i].first), cases[i].second) << i;
}

class BrowseLocation : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ESRI"); }
    // Makes the key with no value in it; the setter stores a location just where this key exists.
    static void make_key() { RegistryWrite(HKEY_CURRENT_USER, L"Software\\VelkorMap\\Catalog\\Settings"); }
};

TEST_F(BrowseLocation, IsWrittenOnlyWhereTheCatalogKeepsIt)
{
    EXPECT_EQ(utils::last_browse_location(), L"");
    // With no key the call does nothing and raises no error, and it does not make the key itself,
    // so the next read is still empty.
    utils::set_last_browse_location(L"/data/maps");
    EXPECT_EQ(utils::last_browse_location(), L"");
    make_key();
    utils::set_last_browse_location(L"/data/maps");
    EXPECT_EQ(utils::last_browse_location(), L"/data/maps");
}

TEST_F(BrowseLocation, LongerThanTheCatalogsBufferReadsEmpty)
{
    make_key();
    // 259 characters is the longest location that reads back. One more gives an empty text, not a
    // shortened one.
    const std::pair<std::size_t, bool> cases[] = {{259, true}, {260, false}, {300, false}};
    for (const auto& [length, kept] : cases) {
        // The leading slash counts towards the length, hence one letter fewer.
        const std::wstring location = L"/" + std::wstring(length - 1, L'd');
        utils::set_last_browse_location(location);
        EXPECT_EQ(utils::last_browse_location(), kept ? location : L"") << length;
    }
    // A number stored under the same value name is not converted to text.
    RegistryWrite(HKEY_CURRENT_USER, L"Software\\VelkorMap\\Catalog\\Settings").write_dword(L"LastBrowseLocation", 7);
    EXPECT_EQ(utils::last_browse_location(), L"");
}

}  // namespace
}  // namespace velkor::test
