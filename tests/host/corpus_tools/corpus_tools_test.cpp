// Every tool of velkorgp run as a program on the real-data corpus, from and
// into each store, its output checked with GDAL, GEOS and PROJ. Real
// layers cross the page, free-space and record-size boundaries that the
// small fixtures of the other tests never reach, and bring the invalid
// rings, empty shapes and accented names that users' data has.
#include <cpl_error.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/corpus_tools/real_layer.h"
#include "tests/host/corpus_tools/tool_checks.h"
#include "tests/host/process.h"
#include "tests/support/corpus.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/temp_dir.h"

namespace corpus_tools::test {
namespace {

using velkor::test::CorpusStore;

struct ToolCase {
    const char* name;
    const char* tool;
    // {in:LAYER} is the corpus layer of the run's store, {copy:LAYER} a copy
    // of its store that the tool may change, {out} the output layer in the
    // run's store, {folder} the run's folder.
    std::vector<std::string> arguments;
    ToolCheck check;
    // Done to the copies before the run.
    void (*prepare)(const ToolRun& run) = nullptr;
};

void PrintTo(const ToolCase& tool_case, std::ostream* out)
{
    *out << tool_case.name;
}

// Oregon's border crosses itself (the one that does): without it, every
// border closes into its state.
void take_out_oregon(const ToolRun& run)
{
    delete_rows(run.copy("state_borders"), "name", "Oregon");
}

// The counties (3,231 rows, 68,000 vertices) for most tools, the state
// borders (56 multilines of 14,000 vertices) for the tools of lines, the
// county centroids for those of points.
const std::vector<ToolCase>& tool_cases()
{
    static const std::vector<ToolCase> cases{
        {"Centroids", "VelkorPro_Features2Centroids", {"{in:counties}", "{out}"}, check_county_centroids},
        {"Vertices", "VelkorPro_Features2Points", {"{in:counties}", "{out}", "ALL"}, check_county_vertices},
        {"PointsEvery50Km",
         "VelkorPro_Features2EquidistantPoints_FixedInterval",
         {"{in:state_borders}", "{out}", "50000"},
         check_border_points_every_50_km},
        {"TenPointsEach",
         "VelkorPro_Features2EquidistantPoints_FixedNumber",
         {"{in:state_borders}", "{out}", "10"},
         check_ten_points_on_each_border},
        {"SingleParts", "VelkorPro_Multipart2Singlepart", {"{in:counties}", "{out}"}, check_county_single_parts},
        {"Outlines", "VelkorPro_Polygons2Polylines", {"{in:counties}", "{out}"}, check_county_outlines},
        {"Segments",
         "VelkorPro_SplitPolylines",
         {"{in:state_borders}", "{out}", "Split polylines at all vertices"},
         check_border_segments},
        {"Smoothed",
         "VelkorPro_SmoothPolylines",
         {"{in:state_borders}", "{out}", "Bezier Splines"},
         check_smoothed_borders},
        {"HullsByName",
         "VelkorPro_ConvexHull",
         {"{in:counties}", "{out}", "name", "CONVEX_HULL"},
         check_hulls_by_county_name},
        {"HullOfTwoLayers",
         "VelkorPro_MultiLayerConvexHull",
         {"{in:states};{in:county_centroids}", "{out}"},
         check_hull_of_states_and_centroids},
        {"PolygonAroundPoints",
         "VelkorPro_Points2Polygon",
         {"{in:county_centroids}", "{out}"},
         check_polygon_around_centroids},
        {"PolylineThroughPoints",
         "VelkorPro_Points2Polyline",
         {"{in:county_centroids}", "{out}", "use_input_features_order=USE_INPUT_FEATURES_ORDER", "order_by_field=id"},
         check_polyline_through_centroids},
        {"CrossingBorderRefused",
         "VelkorPro_Polylines2Polygon",
         {"{in:state_borders}", "{out}", "name"},
         check_crossing_border_refused},
        {"StatesFromBorders",
         "VelkorPro_Polylines2Polygon",
         {"{copy:state_borders}", "{out}", "name"},
         check_states_rebuilt_from_borders,
         take_out_oregon},
        {"Identity",
         "VelkorPro_Identity",
         {"in_features={in:counties}", "source_fields=id;name", "identity_features={in:states}", "identity_fields=name",
          "out_feature_class={out}"},
         check_counties_identity_states},
        {"Erase",
         "VelkorPro_EraseFeatures",
         {"{in:counties}", "{in:states}", "{out}"},
         check_counties_erased_by_states},
        {"Update",
         "VelkorPro_UpdatePolygonFeatures",
         {"{in:counties}", "{in:states}", "{out}"},
         check_counties_updated_by_states},
        {"CalculateArea", "VelkorPro_CalculateArea", {"{copy:counties}", "AREA"}, check_county_areas},
        {"CalculateLength", "VelkorPro_CalculateLength", {"{copy:state_borders}", "LENGTH"}, check_border_lengths},
        {"AddXY", "VelkorPro_AddXYZ", {"{copy:counties}", "x_field=X", "y_field=Y"}, check_county_xy},
        {"AddLatLong",
         "VelkorPro_Add_Lat_long",
         {"{copy:countries_mollweide}", "longitude_field=LON", "latitude_field=LAT"},
         check_country_lat_long},
        {"Append",
         "VelkorPro_TransferConvertFeatures",
         {"{in:states}", "{copy:counties}"},
         check_states_appended_to_counties},
        {"TableToText",
         "VelkorPro_Table2Text",
         {"{in:counties}", "id;name", "{folder}/names.txt"},
         check_county_names_text},
        {"CreateFileGdb", "VelkorPro_CreateFGDB", {"{folder}", "new"}, check_new_file_gdb},
        {"CreatePersonalGdb", "VelkorPro_CreatePGDB", {"{folder}", "new"}, check_new_personal_gdb},
    };
    return cases;
}

std::string output_in(CorpusStore store, const std::filesystem::path& folder)
{
    switch (store) {
    case CorpusStore::shapefile: return (folder / "out.shp").string();
    case CorpusStore::geopackage:
        create_container((folder / "x.gpkg").string());
        return (folder / "x.gpkg" / "out").string();
    case CorpusStore::file_gdb:
        create_container((folder / "x.gdb").string());
        return (folder / "x.gdb" / "out").string();
    }
    return {};
}

// Each {kind:name} of an argument replaced; a copy is made on first sight.
std::string expanded(const std::string& argument, ToolRun& run)
{
    std::string text = argument;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
        const std::size_t close = text.find('}', open);
        const std::string token = text.substr(open + 1, close - open - 1);
        std::string value;
        if (token == "out") {
            value = run.output;
        } else if (token == "folder") {
            value = run.folder.string();
        } else if (token.rfind("in:", 0) == 0) {
            value = run.input(token.substr(3));
        } else if (token.rfind("copy:", 0) == 0) {
            const std::string layer = token.substr(5);
            if (!run.copies.count(layer))
                run.copies[layer] = velkor::test::copy_corpus_layer(run.store, layer, run.folder / "copy");
            value = run.copies[layer];
        } else {
            ADD_FAILURE() << "unknown token " << token;
        }
        text.replace(open, close - open + 1, value);
        open += value.size();
    }
    return text;
}

struct QuietGdal {
    QuietGdal() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

class ToolTable : public ::testing::TestWithParam<std::tuple<ToolCase, CorpusStore>> {};

TEST_P(ToolTable, MatchesIndependentEngines)
{
    VELKOR_REQUIRE_CORPUS();
    // GEOS names every invalid ring of the corpus it meets.
    const QuietGdal quiet;
    const auto& [tool_case, store] = GetParam();
    // GDAL's sync of this class grows a list one item at a time, and the
    // sanitizers' allocator copies the list at each item: over ten minutes
    // where the normal build takes two seconds.
    if (velkor::test::sanitized_build && std::string(tool_case.name) == "PolylineThroughPoints" &&
        store == CorpusStore::file_gdb)
        GTEST_SKIP() << "quadratic in GDAL's sync under the sanitizers' allocator";
    velkor::test::TempDir dir;
    ToolRun run;
    run.name = tool_case.name;
    run.store = store;
    run.folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(run.output = output_in(store, run.folder));
    std::vector<std::string> arguments{"run", tool_case.tool};
    for (const std::string& argument : tool_case.arguments)
        arguments.push_back(expanded(argument, run));
    if (tool_case.prepare) {
        ASSERT_NO_FATAL_FAILURE(tool_case.prepare(run));
    }
    run.result = velkorgp::test::run(arguments, run.folder);
    tool_case.check(run);
}

INSTANTIATE_TEST_SUITE_P(RealLayers, ToolTable,
                         ::testing::Combine(::testing::ValuesIn(tool_cases()),
                                            ::testing::ValuesIn(velkor::test::corpus_stores())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                 velkor::test::corpus_store_name(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace corpus_tools::test
