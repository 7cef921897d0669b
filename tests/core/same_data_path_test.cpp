// Whether an output names the dataset of an input: the tool dialogs refuse
// one that does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/map_access_path.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Up to the file, a path is judged by what it leads to: "./" and a symbolic link reach the same
// dataset, while a change of letter case names another one. Inside a .gpkg or .gdb the rest is a
// table name, and case is ignored.
TEST(SameDataPath, FileNamesCountLetterCaseAndTableNamesInADatabaseDoNot)
{
    const velkor::test::TempDir dir;
    // Needs a file system that tells letter case apart; otherwise both names would be one file.
    for (const char* file : {"counties.shp", "Counties.shp"})
        std::ofstream(dir / file) << file;
    fs::create_symlink(dir / "counties.shp", dir / "linked.shp");
    // Both databases are empty, so the answer cannot depend on the tables being there.
    std::ofstream(dir / "data.gpkg") << "";
    fs::create_directory(dir / "data.gdb");
    const auto at = [&](const char* name) { return (dir / name).wstring(); };
    // COUNTIES.shp and out.shp do not exist, as an output may not yet.
    const struct {
        std::wstring first, second;
        bool same;
    } cases[] = {
        {at("counties.shp"), at("counties.shp"), true},
        {at("counties.shp"), at("./counties.shp"), true},
        {at("counties.shp"), at("linked.shp"), true},
        {at("counties.shp"), at("Counties.shp"), false},
        {at("counties.shp"), at("COUNTIES.shp"), false},
        {at("out.shp"), at("OUT.shp"), false},
        {at("data.gpkg/parcels"), at("data.gpkg/Parcels"), true},
        {at("data.gdb/roads"), at("data.gdb/ROADS"), true},
        {at("data.gdb/transport/roads"), at("data.gdb/transport/Roads"), true},
        {at("data.gpkg/parcels"), at("data.gpkg/parcels2"), false},
        {at("counties.shp"), L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::same_data_path(c.first, c.second), c.same)
            << std::string(c.first.begin(), c.first.end()) << " / " << std::string(c.second.begin(), c.second.end());
}

}  // namespace
