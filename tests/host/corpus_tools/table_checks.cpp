// Table operations, appends and new workspaces on the corpus. The tools
// that change their input ran on a copy of the store; the copy keeps its
// rows and shapes, and gains the values GEOS and PROJ compute.
#include <gdal.h>
#include <iconv.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/host/corpus_tools/check_support.h"
#include "tests/host/corpus_tools/tool_checks.h"

namespace corpus_tools::test {
namespace {

namespace fs = std::filesystem;

// The tool changed only what it adds: same rows, same values, same shapes.
// `key` names each row (the countries' id is not set on all of them).
void expect_copy_kept(const Layer& original, const Layer& copy, const std::string& key = "id")
{
    expect_rows_carried(original, copy, {key, key == "id" ? "name" : "id"});
    const auto copies = copy.by(key);
    // The same shape, its rings perhaps summed in another order.
    Deviations shapes("area or length of a shape of the copy against the original's, relative", 1e-12);
    for (const Row& row : original.rows) {
        const auto found = copies.find(row.value(key));
        if (found == copies.end())
            continue;
        if (shapeless(row.shape.get()) != shapeless(found->second->shape.get()))
            shapes.mismatch(row.value(key), "a shape came or went");
        else if (!shapeless(row.shape.get()))
            shapes.add(row.value(key),
                       relative_difference(area(*found->second->shape) + length(*found->second->shape),
                                           area(*row.shape) + length(*row.shape)));
    }
    EXPECT_TRUE(shapes.within()) << shapes;
}

// A field's value as a number; NaN, counted as a mismatch, when it has
// none.
double number(const Row& row, const std::string& field, Deviations& deviations)
{
    const std::string& text = row.value(field);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        deviations.mismatch(row.value("id"), field + " is '" + text + "'");
        return NAN;
    }
    return value;
}

// 117° 8' 9.59" E as degrees east or north; NaN for anything else.
double degrees(const std::string& text)
{
    static const std::regex form(R"re((\d+)° (\d+)' (\d+\.\d\d)" ([NSEW]))re");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        return NAN;
    const double value = std::stod(parts[1]) + std::stod(parts[2]) / 60 + std::stod(parts[3]) / 3600;
    return parts[4] == "S" || parts[4] == "W" ? -value : value;
}

// A text file of UTF-16 (after its byte-order mark) as UTF-8.
std::string utf8_of_utf16(const std::string& bytes)
{
    iconv_t convert = iconv_open("UTF-8", "UTF-16");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = bytes;
    std::string out(bytes.size() * 2, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t from_left = in.size();
    std::size_t to_left = out.size();
    const std::size_t done = iconv(convert, &from, &from_left, &to, &to_left);
    iconv_close(convert);
    if (done == static_cast<std::size_t>(-1))
        return {};
    out.resize(out.size() - to_left);
    return out;
}

// A new, empty workspace that GDAL opens, into which a tool then writes
// the centroids of the run's counties.
void expect_workspace_takes_counties(const ToolRun& run, const std::string& workspace)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const fs::path path = run.folder / workspace;
    ASSERT_TRUE(fs::exists(path)) << run.result.out;
    GDALAllRegister();
    // GDAL opens an empty GeoPackage for update only.
    GDALDatasetH opened = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(opened) << "GDAL cannot open " << path;
    EXPECT_EQ(GDALDatasetGetLayerCount(opened), 0);
    GDALClose(opened);
    const std::string centroids = (path / "centroids").string();
    const velkorgp::test::Output written =
        velkorgp::test::run({"run", "VelkorPro_Features2Centroids", run.input("counties"), centroids}, run.folder);
    ASSERT_EQ(written.exit_code, 0) << written.out << written.err;
    EXPECT_EQ(static_cast<long long>(read_layer(centroids).rows.size()),
              velkor::test::corpus_count(run.store, "counties"));
}

}  // namespace

void check_county_areas(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer original = read_layer(run.input("counties"));
    const Layer copy = read_layer(run.copy("counties"));
    expect_copy_kept(original, copy);
    Deviations areas("AREA against GEOS's area of the county, relative", relative_tolerance);
    for (const Row& row : copy.rows) {
        if (shapeless(row.shape.get()))
            continue;
        const double value = number(row, "AREA", areas);
        if (!std::isnan(value))
            areas.add(row.value("id"), relative_difference(value, area(*made_valid(*row.shape))));
    }
    EXPECT_TRUE(areas.within()) << areas;
}

void check_border_lengths(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer original = read_layer(run.input("state_borders"));
    const Layer copy = read_layer(run.copy("state_borders"));
    expect_copy_kept(original, copy);
    // Oregon's border runs 96 m over itself: counted once, as a line is measured.
    Deviations lengths("LENGTH against GEOS's length of the border, relative", relative_tolerance);
    for (const Row& row : copy.rows) {
        const double value = number(row, "LENGTH", lengths);
        if (!std::isnan(value))
            lengths.add(row.value("name"), relative_difference(value, length(*made_simple(*row.shape))));
    }
    EXPECT_TRUE(lengths.within()) << lengths;
}

void check_county_xy(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer original = read_layer(run.input("counties"));
    const Layer copy = read_layer(run.copy("counties"));
    expect_copy_kept(original, copy);
    Deviations centres("X,Y from GEOS's centroid of the county (m)", point_tolerance_m);
    for (const Row& row : copy.rows) {
        // A county without a shape keeps no coordinates; one with an empty
        // shape (a GeoPackage keeps it so) gets 0, 0, as the tool warns.
        if (!row.shape) {
            if (!row.value("X").empty() || !row.value("Y").empty())
                centres.mismatch(row.value("id"), "coordinates for no shape");
            continue;
        }
        const double x = number(row, "X", centres);
        const double y = number(row, "Y", centres);
        OGRPoint expected(0, 0);
        if (!row.shape->IsEmpty())
            row.shape->Centroid(&expected);
        centres.add(row.value("id"), std::hypot(x - expected.getX(), y - expected.getY()));
    }
    EXPECT_TRUE(centres.within()) << centres;
}

void check_country_lat_long(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer original = read_layer(run.input("countries_mollweide"));
    const Layer copy = read_layer(run.copy("countries_mollweide"));
    expect_copy_kept(original, copy, "name");
    ASSERT_TRUE(copy.reference);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRCoordinateTransformation> to_wgs84(
        OGRCreateCoordinateTransformation(copy.reference.get(), &wgs84));
    ASSERT_TRUE(to_wgs84);
    // Written to a hundredth of a second of arc: half of it is the rounding.
    // The centroid of rings that cross themselves has no one answer: the
    // stores do not even agree on such a shape (GDAL reads Russia's 214
    // rings from the shapefile as 194 polygons, from the GeoPackage as 214,
    // and their centroids lie 11 degrees apart); those countries only get
    // a place.
    Deviations places("longitude and latitude from PROJ's of GEOS's centroid (seconds of arc)", 0.0051);
    std::size_t crossing = 0;
    for (const Row& row : copy.rows) {
        // A country without a shape keeps no place.
        if (!row.shape) {
            if (!row.value("LON").empty() || !row.value("LAT").empty())
                places.mismatch(row.value("name"), "a place for no shape");
            continue;
        }
        const double longitude = degrees(row.value("LON"));
        const double latitude = degrees(row.value("LAT"));
        if (std::isnan(longitude) || std::isnan(latitude)) {
            places.mismatch(row.value("name"), "'" + row.value("LON") + "', '" + row.value("LAT") + "'");
            continue;
        }
        if (!row.shape->IsValid() && !row.shape->IsEmpty()) {
            ++crossing;
            continue;
        }
        // An empty shape (the Vatican's, at this scale) gets 0, 0, as the tool warns.
        double x = 0;
        double y = 0;
        if (!row.shape->IsEmpty()) {
            OGRPoint centroid;
            row.shape->Centroid(&centroid);
            x = centroid.getX();
            y = centroid.getY();
            if (!to_wgs84->Transform(1, &x, &y)) {
                places.mismatch(row.value("name"), "PROJ cannot take its centroid to WGS 84");
                continue;
            }
        }
        places.add(row.value("name"), std::max(std::abs(longitude - x), std::abs(latitude - y)) * 3600);
    }
    EXPECT_LT(crossing, copy.rows.size() / 4);
    EXPECT_TRUE(places.within()) << places;
}

void check_county_names_text(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer counties = read_layer(run.input("counties"));
    std::ifstream file(run.folder / "names.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = utf8_of_utf16(bytes.str());
    ASSERT_FALSE(text.empty()) << "names.txt is not UTF-16 text";
    // A heading, then each county's values in the layer's order, with the
    // accents of Puerto Rico's and New Mexico's names.
    std::string expected = "id,name\r\n";
    for (const Row& row : counties.rows)
        expected += row.value("id") + "," + row.value("name") + "\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find("35013,Doña Ana\r\n"), std::string::npos);
}

void check_states_appended_to_counties(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer counties = read_layer(run.input("counties"));
    const Layer states = read_layer(run.input("states"));
    Layer copy = read_layer(run.copy("counties"));
    ASSERT_EQ(copy.rows.size(), counties.rows.size() + states.rows.size());
    // The states' shapes follow the counties in their order, without values
    // (no ID field was asked for)...
    Deviations appended("area and length of an appended shape against its state's, relative", 1e-12);
    for (std::size_t i = 0; i < states.rows.size(); ++i) {
        const Row& state = states.rows[i];
        const Row& row = copy.rows[counties.rows.size() + i];
        if (!row.values.empty() || shapeless(row.shape.get()))
            appended.mismatch(state.value("name"), "values, or no shape");
        else
            appended.add(
                state.value("name"),
                relative_difference(area(*row.shape) + length(*row.shape), area(*state.shape) + length(*state.shape)));
    }
    EXPECT_TRUE(appended.within()) << appended;
    // ...and the counties stay as they were.
    copy.rows.resize(counties.rows.size());
    expect_copy_kept(counties, copy);
}

void check_new_file_gdb(const ToolRun& run)
{
    expect_workspace_takes_counties(run, "new.gdb");
}

void check_new_personal_gdb(const ToolRun& run)
{
    expect_workspace_takes_counties(run, "new.gpkg");
}

}  // namespace corpus_tools::test
