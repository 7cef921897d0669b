/*
 * Tables of inputs drive two checks: which version and build texts count as a recent host, and how
 * a location, a name and an extension join into one path.
 */
#include <gtest/gtest.h>

#include "geoprocessing/gp_host_version.h"
#include "geoprocessing/gp_create_gdb_function_base.h"

namespace {

TEST(ArcgisVersion, RecentReleasesByTheRegistryTexts)
{
    struct Case {
        const wchar_t* version;
        std::optional<std::wstring> build;
        bool recent;
    };
    const Case cases[] = {
        {L"9.1", L"9.1.0.750", true},  {L"9.1", L"9.1.0.722", false}, {L"9.1", std::nullopt, false},
        {L"9.2", std::nullopt, true},  {L"10.0", std::nullopt, true}, {L"10", std::nullopt, true},
        {L"8.3", std::nullopt, false}, {L"9.0", std::nullopt, false}, {L"9", std::nullopt, false},
        {L"9.x", std::nullopt, false}, {L"ten", std::nullopt, false}, {L"9.1", L"9.1.0.abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gputils::is_recent_host_version(c.version, c.build), c.recent) << c.version;
    // No release is registered here.
    EXPECT_FALSE(gputils::is_recent_host());
}

TEST(CreateGdb, FullPathOfTheNewGeodatabase)
{
    struct Case {
        const wchar_t* location;
        const wchar_t* name;
        const wchar_t* path;
    };
    // Blanks around both texts go, a separator is added where the location does not end in one,
    // and the extension is appended even to "parcels.gdb".
    const Case cases[] = {
        {L"/data", L"parcels", L"/data/parcels.gdb"},
        {L"/data/", L"parcels", L"/data/parcels.gdb"},
        {L"C:\\data\\", L"parcels", L"C:\\data\\parcels.gdb"},
        {L" /data \n", L"\tparcels ", L"/data/parcels.gdb"},
        {L"", L"parcels", L"parcels.gdb"},
        {L"/data", L"parcels.gdb", L"/data/parcels.gdb.gdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gdb_full_path(c.location, c.name, L".gdb"), c.path) << c.location;
}

}  // namespace
