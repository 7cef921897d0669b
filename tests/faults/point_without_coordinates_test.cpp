// A shapefile point stored with a coordinate that is not a finite number:
// the tools that fill a field of their input refuse its row and leave the
// point as it is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/fault_fixture.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;

struct InPlaceRun {
    const char* tool;
    std::vector<std::string> fields;
};

const InPlaceRun runs[] = {
    {"VelkorPro_AddXYZ", {"x_field=PX", "y_field=PY"}},
    {"VelkorPro_Add_Lat_long", {"longitude_field=LON", "latitude_field=LAT"}},
};

std::set<std::string> file_names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class PointWithoutCoordinates : public FaultTest, public ::testing::WithParamInterface<InPlaceRun> {};

// Five points, the third stored with a coordinate that is not a number.
void write_points_with_nan(const fs::path& folder)
{
    fs::create_directories(folder / "data");
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({"POINT (" + std::to_string(i + 1) + " 2)", std::to_string(i)});
    gp::test::write_layer(folder, {"data/points.shp", wkbPoint, {{"id", OFTInteger}}, rows, 4326});
    std::fstream shp(folder / "data/points.shp", std::ios::in | std::ios::out | std::ios::binary);
    // After the 100-byte header, records of 28 bytes: 8 of header, the
    // shape type, then x.
    shp.seekp(100 + 2 * 28 + 8 + 4);
    const double nan = std::nan("");
    char bytes[sizeof nan];
    std::memcpy(bytes, &nan, sizeof nan);
    shp.write(bytes, sizeof bytes);
}

TEST_P(PointWithoutCoordinates, ItsRowIsRefusedAndThePointKept)
{
    register_tools();
    write_points_with_nan(dir_.path());
    const std::string shp_before = file_bytes(dir_.path() / "data/points.shp");
    const std::string shx_before = file_bytes(dir_.path() / "data/points.shx");
    const auto files_before = file_names(dir_.path() / "data");
    std::vector<std::string> arguments{"run", GetParam().tool, "in_features=" + at("data/points.shp")};
    arguments.insert(arguments.end(), GetParam().fields.begin(), GetParam().fields.end());
    const Finished run = velkorgp(arguments);
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("not a finite number"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(file_bytes(dir_.path() / "data/points.shp"), shp_before);
    EXPECT_EQ(file_bytes(dir_.path() / "data/points.shx"), shx_before);
    EXPECT_EQ(gp::test::read_layer(dir_.path(), "data/points.shp").fields, std::vector<std::string>{"id"});
    // The refused run's copy went with it.
    EXPECT_EQ(file_names(dir_.path() / "data"), files_before);
}

INSTANTIATE_TEST_SUITE_P(Tools, PointWithoutCoordinates, ::testing::ValuesIn(runs), [](const auto& info) {
    return std::string(info.param.tool).substr(std::strlen("VelkorPro_"));
});

}  // namespace
}  // namespace faults::test
