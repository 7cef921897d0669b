// The tools that change their input, run by velkorgp on a copy of the
// corpus's file geodatabase as a user runs them: each adds its fields and
// fills them in every row with what GDAL's own measures give, and GDAL then
// reads every row back and finds the class's free-space list whole.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/process.h"
#include "tests/support/corpus.h"
#include "tests/support/gdal_answers.h"
#include "tests/support/temp_dir.h"

namespace velkorgp::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::CorpusStore;

// `text` with each "{g}" replaced by the layer's shape column.
std::string with_shape(std::string text, const std::string& shape)
{
    for (std::size_t at = 0; (at = text.find("{g}", at)) != std::string::npos; at += shape.size())
        text.replace(at, 3, shape);
    return text;
}

// A field the run fills, and GDAL's own measure of each row as SQL, over
// the rows `where` keeps (the shapes whose measure the tool takes as it
// is: valid polygons, simple lines; SQLite takes GDAL's -1 for a null shape
// as true).
struct Measure {
    const char* field;
    const char* gdal;
    const char* where;
    double tolerance;
};

struct InPlaceRun {
    const char* name;
    const char* tool;
    const char* layer;
    std::vector<std::string> arguments;
    std::vector<Measure> measures;
};

void PrintTo(const InPlaceRun& run, std::ostream* out)
{
    *out << run.name;
}

const InPlaceRun runs[] = {
    {"area_in_square_kilometers",
     "VelkorPro_CalculateArea",
     "counties",
     {"out_field=AREA_KM2", "output_units=squareKilometers"},
     {{"AREA_KM2", "ST_Area({g}) / 1e6", "ST_IsValid({g}) = 1", 1e-9}}},
    {"perimeter",
     "VelkorPro_CalculateLength",
     "counties",
     {"out_field=PERIM"},
     {{"PERIM", "ST_Perimeter({g})", "ST_IsValid({g}) = 1", 1e-6}}},
    {"length_of_lines",
     "VelkorPro_CalculateLength",
     "state_borders",
     {"out_field=LEN_M"},
     {{"LEN_M", "ST_Length({g})", "ST_IsSimple({g}) = 1", 1e-6}}},
    {"x_and_y",
     "VelkorPro_AddXYZ",
     "county_centroids",
     {"x_field=PX", "y_field=PY"},
     {{"PX", "ST_X({g})", "{g} IS NOT NULL", 0}, {"PY", "ST_Y({g})", "{g} IS NOT NULL", 0}}},
};

class InPlaceCorpusRun : public ::testing::Test {
protected:
    void SetUp() override { VELKOR_REQUIRE_CORPUS(); }

    // The tool run on a fresh copy of the geodatabase; the copy's folder.
    fs::path run_on_copy(const std::string& tool, const std::string& layer, const std::vector<std::string>& arguments)
    {
        // A copy over an earlier one would keep the files the earlier run added.
        fs::remove_all(dir_.path() / "data");
        const std::string input = velkor::test::copy_corpus_layer(CorpusStore::file_gdb, layer, dir_.path() / "data");
        std::vector<std::string> command{"run", tool, "in_features=" + input};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const Output ran = run(command, dir_.path());
        EXPECT_EQ(ran.exit_code, 0) << ran.out << ran.err;
        return fs::path(input).parent_path();
    }

    // GDAL reads every row, and finds the free-space list whole.
    static void expect_whole(const fs::path& gdb, const std::string& layer)
    {
        EXPECT_EQ(velkor::test::file_gdb_free_list_check(gdb, layer), "1");
        const velkor::test::RowsRead read = velkor::test::rows_read_by_gdal(gdb, layer);
        EXPECT_EQ(read.rows, velkor::test::corpus_count(CorpusStore::file_gdb, layer));
        EXPECT_EQ(read.error, "");
    }

    velkor::test::TempDir dir_;
};

class InPlaceCorpus : public InPlaceCorpusRun, public ::testing::WithParamInterface<InPlaceRun> {};

TEST_P(InPlaceCorpus, EveryRowGetsGdalsMeasureAndTheClassReadsBackWhole)
{
    const InPlaceRun& c = GetParam();
    const fs::path gdb = run_on_copy(c.tool, c.layer, c.arguments);
    expect_whole(gdb, c.layer);
    const std::string shape = velkor::test::geometry_column(gdb, c.layer);
    ASSERT_FALSE(shape.empty());
    for (const Measure& measure : c.measures) {
        SCOPED_TRACE(measure.field);
        const std::string field = measure.field;
        const auto unfilled = velkor::test::gdal_rows(
            gdb, with_shape("SELECT COUNT(*) FROM " + std::string(c.layer) + " WHERE {g} IS NOT NULL AND " + field +
                                " IS NULL",
                            shape));
        ASSERT_EQ(unfilled.size(), 1u);
        EXPECT_EQ(unfilled[0][0], "0");
        const auto compared = velkor::test::gdal_rows(
            gdb, with_shape("SELECT COUNT(*), MAX(ABS(" + field + " - (" + measure.gdal + "))), (SELECT COUNT(*) FROM " +
                                c.layer + " WHERE " + measure.where + ") FROM " + c.layer + " WHERE " + measure.where +
                                " AND " + field + " IS NOT NULL",
                            shape));
        ASSERT_EQ(compared.size(), 1u);
        ASSERT_EQ(compared[0].size(), 3u);
        // Every row kept was compared, and they are most of the class.
        EXPECT_EQ(compared[0][0], compared[0][2]);
        EXPECT_GT(std::stoll(compared[0][0]) * 10, velkor::test::corpus_count(CorpusStore::file_gdb, c.layer) * 9);
        EXPECT_LE(std::stod(compared[0][1]), measure.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, InPlaceCorpus, ::testing::ValuesIn(runs),
                         [](const auto& info) { return std::string(info.param.name); });

// "114° 0' 15.67\" W" as signed degrees; NaN when it does not read so.
double degrees_of(const std::string& text)
{
    std::istringstream in(text);
    double degrees = 0, minutes = 0, seconds = 0;
    std::string hemisphere;
    in >> degrees;
    in.ignore(2);  // the degree sign, two bytes of UTF-8
    in >> minutes;
    in.ignore(1);
    in >> seconds;
    in.ignore(1);
    in >> hemisphere;
    if (in.fail() || hemisphere.empty())
        return std::nan("");
    const double value = degrees + minutes / 60 + seconds / 3600;
    return hemisphere == "W" || hemisphere == "S" ? -value : value;
}

// In the points' own geographic system (NAD83 for the counties' Albers):
// the centroids' own, and the counties' polygons by their centroids.
TEST_F(InPlaceCorpusRun, LatitudeAndLongitudeOfEveryPointAndPolygonAreGdalsToTheHundredthOfASecond)
{
    const struct {
        const char* layer;
        // The point GDAL locates, as SQL.
        const char* point;
    } cases[] = {
        {"county_centroids", "{g}"},
        {"counties", "ST_Centroid({g})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        const std::string layer = c.layer;
        const fs::path gdb =
            run_on_copy("VelkorPro_Add_Lat_long", layer, {"longitude_field=LON", "latitude_field=LAT"});
        expect_whole(gdb, layer);
        const std::string shape = velkor::test::geometry_column(gdb, layer);
        const std::string point = with_shape(c.point, shape);
        const auto rows = velkor::test::gdal_rows(
            gdb, with_shape("SELECT LON, LAT, ST_X(ST_Transform(" + point + ", 4269)), ST_Y(ST_Transform(" + point +
                                ", 4269)) FROM " + layer + " WHERE {g} IS NOT NULL AND ST_IsEmpty({g}) = 0",
                            shape));
        EXPECT_GT(static_cast<long long>(rows.size()) * 10,
                  velkor::test::corpus_count(CorpusStore::file_gdb, layer) * 9);
        // Seconds are written with two decimals.
        const double rounding = 0.005 / 3600 + 1e-9;
        int off = 0;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 4u);
            const double longitude = degrees_of(row[0]);
            const double latitude = degrees_of(row[1]);
            if (!(std::abs(longitude - std::stod(row[2])) <= rounding &&
                  std::abs(latitude - std::stod(row[3])) <= rounding) &&
                off++ < 5)
                ADD_FAILURE() << row[0] << " " << row[1] << " where GDAL gives " << row[2] << " " << row[3];
        }
        EXPECT_EQ(off, 0);
    }
}

}  // namespace
}  // namespace velkorgp::test
