// One shape made from many rows of the corpus: hulls, the shapes through
// the county centroids, the states built again from their borders.
#include <algorithm>
#include <cmath>
#include <map>

#include "tests/host/corpus_tools/check_support.h"
#include "tests/host/corpus_tools/tool_checks.h"

namespace corpus_tools::test {
namespace {

// Orders by x, and by y only where x is exactly equal: (1, 5) comes before (1, 7), and both before
// (2, 0). The sorts and the binary search below must share this order, or the search would miss
// its place.
bool lexically_before(const OGRPoint& a, const OGRPoint& b)
{
    return a.getX() != b.getX() ? a.getX() < b.getX() : a.getY() < b.getY();
}

// Plane distance in the units of the coordinates. The callers hold it against a tolerance in
// metres, so their layers must be in metres.
double distance(const OGRPoint& a, const OGRPoint& b)
{
    return std::hypot(a.getX() - b.getX(), a.getY() - b.getY());
}

// The shape of the single row of an output that holds one.
const OGRGeometry* only_shape(const Layer& output)
{
    // This failure is not fatal, so the function goes on to return null and each caller has to
    // stop on that. A shape that is returned still belongs to the layer, which must outlive it.
    EXPECT_EQ(output.rows.size(), 1u);
    if (output.rows.size() != 1 || shapeless(output.rows.front().shape.get())) {
        ADD_FAILURE() << "no shape in the output";
        return nullptr;
    }
    return output.rows.front().shape.get();
}

// The points of the layer that have one, in the order of their ids.
std::vector<OGRPoint> points_by_id(const Layer& layer)
{
    // Pointers are sorted instead of rows, so no shape is copied until the points are taken out.
    std::vector<const Row*> rows;
    for (const Row& row : layer.rows)
        if (!shapeless(row.shape.get()))
            rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->value("id") < b->value("id"); });
    std::vector<OGRPoint> points;
    for (const Row* row : rows)
        points.push_back(*row->shape->toPoint());
    return points;
}

}  // namespace

void check_hulls_by_county_name(const ToolRun& run)
{
    // Stops here if the tool failed, since there would be no output worth reading.
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("counties"));
    const Layer output = read_layer(run.output);
    // Counties that share a name fall into one group, whichever state they are in, and each group
    // should give one row of output. The pointers lead into input, which has to stay alive.
    std::map<std::string, std::vector<const OGRGeometry*>> groups;
    for (const Row& row : input.rows)
        groups[row.value("name")].push_back(row.shape.get());
    // The loop below walks the groups, so a row with a name that no county has would show up only
    // in this count.
    EXPECT_EQ(output.rows.size(), groups.size());
    expect_valid_polygons(run, output, "name");
    const auto outputs = output.by("name");
    Deviations hulls("area of the hull of the counties of one name against GEOS's, relative", relative_tolerance);
    for (const auto& [name, shapes] : groups) {
        const auto found = outputs.find(name);
        if (found == outputs.end()) {
            hulls.mismatch(name, "no row");
            continue;
        }
        // A name whose counties all lack a shape should give no hull. Both sides empty is
        // agreement and is passed over; one side empty is a mismatch; only two real shapes reach
        // the comparison of areas.
        const bool none = std::all_of(shapes.begin(), shapes.end(), shapeless);
        if (none || shapeless(found->second->shape.get())) {
            if (none != shapeless(found->second->shape.get()))
                hulls.mismatch(name, none ? "a hull of no shapes" : "no hull");
            continue;
        }
        hulls.add(name, relative_difference(area(*found->second->shape), area(*hull_of(shapes))));
    }
    EXPECT_TRUE(hulls.within()) << hulls;
}

void check_hull_of_states_and_centroids(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer states = read_layer(run.input("states"));
    const Layer centroids = read_layer(run.input("county_centroids"));
    const Layer output = read_layer(run.output);
    const OGRGeometry* hull = only_shape(output);
    ASSERT_TRUE(hull);
    std::vector<const OGRGeometry*> shapes;
    // Both layers go into a single set, as the tool is to give one hull around all of them and not
    // one for each input.
    for (const Layer* layer : {&states, &centroids})
        for (const Row& row : layer->rows)
            shapes.push_back(row.shape.get());
    EXPECT_TRUE(hull->IsValid());
    EXPECT_LE(relative_difference(area(*hull), area(*hull_of(shapes))), relative_tolerance);
}

void check_polygon_around_centroids(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    std::vector<OGRPoint> expected = points_by_id(read_layer(run.input("county_centroids")));
    const Layer output = read_layer(run.output);
    const OGRGeometry* polygon = only_shape(output);
    ASSERT_TRUE(polygon);
    EXPECT_TRUE(polygon->IsValid());
    EXPECT_EQ(parts(*polygon).size(), 1u);
    // One vertex at each point, in the order of the ring, then the closing one.
    std::vector<OGRPoint> actual = vertices(*polygon);
    // Guards the calls of front, back and pop_back that follow.
    ASSERT_FALSE(actual.empty());
    EXPECT_TRUE(actual.front().Equals(&actual.back()));
    // The ring repeats its first vertex at the end, so n points give n + 1 vertices. Without the
    // repeat the two lists can match one to one.
    actual.pop_back();
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(actual.size(), expected.size());
    // Sorting both lists pairs them up without regard to where the ring starts or which way it
    // runs.
    std::sort(expected.begin(), expected.end(), lexically_before);
    std::sort(actual.begin(), actual.end(), lexically_before);
    Deviations points("distance of a vertex from its county's centroid (m)", point_tolerance_m);
    for (std::size_t i = 0; i < expected.size(); ++i)
        points.add(std::to_string(i), distance(actual[i], expected[i]));
    EXPECT_TRUE(points.within()) << points;
}

void check_polyline_through_centroids(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const std::vector<OGRPoint> expected = points_by_id(read_layer(run.input("county_centroids")));
    const Layer output = read_layer(run.output);
    const OGRGeometry* polyline = only_shape(output);
    ASSERT_TRUE(polyline);
    // The line through the points in the order of their ids. It crosses
    // itself thousands of times, and the tool stores it cut at every
    // crossing: the same line, in 76,000 pieces.
    OGRLineString through;
    for (const OGRPoint& point : expected)
        through.addPoint(&point);
    EXPECT_LE(relative_difference(length(*polyline), length(through)), relative_tolerance);
    // The stored line also has a vertex at each crossing, so its vertices cannot be paired with
    // the centroids by position. Each centroid is looked up among them instead.
    std::vector<OGRPoint> stored = vertices(*polyline);
    std::sort(stored.begin(), stored.end(), lexically_before);
    Deviations points("distance of a centroid from the nearest vertex (m)", point_tolerance_m);
    for (const OGRPoint& point : expected) {
        const auto at = std::lower_bound(stored.begin(), stored.end(), point, lexically_before);
        // Stays infinite if there is no vertex to measure, which puts the point outside the
        // tolerance.
        double nearest = HUGE_VAL;
        // Looks at the vertex found and the one before it, as a small shift can sort a vertex to
        // either side: for a centroid at x = 5, one at 4.999 comes just before and one at 5.001
        // just after. At the start only the first is measured, and past the end only the last.
        for (auto near = at == stored.begin() ? at : at - 1; near != stored.end() && near <= at; ++near)
            nearest = std::min(nearest, distance(*near, point));
        points.add(std::to_string(point.getX()) + " " + std::to_string(point.getY()), nearest);
    }
    EXPECT_TRUE(points.within()) << points;
}

void check_crossing_border_refused(const ToolRun& run)
{
    // One state's border crosses itself, as GEOS sees it.
    const Layer borders = read_layer(run.input("state_borders"));
    std::vector<std::string> crossing;
    for (const Row& row : borders.rows)
        if (!row.shape->IsSimple())
            crossing.push_back(row.value("name"));
    // Checks the data before the tool: the single intersection expected in its message holds only
    // if exactly this one border crosses itself.
    ASSERT_EQ(crossing, std::vector<std::string>{"Oregon"});
    // The tool refuses to make polygons of it, says where, and leaves no output.
    EXPECT_NE(run.result.exit_code, 0);
    EXPECT_NE(run.result.out.find("ERROR: The input polyline theme has 1 intersection(s)."), std::string::npos)
        << run.result.out;
    EXPECT_FALSE(layer_exists(run.output));
}

void check_states_rebuilt_from_borders(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer states = read_layer(run.input("states"));
    const Layer output = read_layer(run.output);
    expect_valid_polygons(run, output, "name");
    // Every state but Oregon, whose border was taken out of the copy.
    EXPECT_EQ(output.rows.size(), states.rows.size() - 1);
    const auto outputs = output.by("name");
    Deviations rebuilt("area of a state made of its border against the state's, relative", relative_tolerance);
    for (const Row& state : states.rows) {
        // Its absence is already covered by the row count, and looking it up would be reported as
        // a missing polygon.
        if (state.value("name") == "Oregon")
            continue;
        const auto found = outputs.find(state.value("name"));
        if (found == outputs.end() || shapeless(found->second->shape.get())) {
            rebuilt.mismatch(state.value("name"), "no polygon");
            continue;
        }
        // The state's own shape is made valid first, so that a flaw in the source ring does not
        // distort the area it is measured by.
        rebuilt.add(state.value("name"),
                    relative_difference(area(*found->second->shape), area(*made_valid(*state.shape))));
    }
    EXPECT_TRUE(rebuilt.within()) << rebuilt;
}

}  // namespace corpus_tools::test
