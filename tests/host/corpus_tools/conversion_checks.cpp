// Feature conversions on the corpus: each output shape held to the input
// shape it came from, by its key.
#include <algorithm>
#include <cmath>
#include <map>

#include "tests/host/corpus_tools/check_support.h"
#include "tests/host/corpus_tools/tool_checks.h"

namespace corpus_tools::test {
namespace {

// Planar distance in the units of the layer, with any Z left out. The checks compare it with a
// tolerance in metres, so both points must be in the same metric projection.
double distance(const OGRPoint& a, const OGRPoint& b)
{
    return std::hypot(a.getX() - b.getX(), a.getY() - b.getY());
}

// Flattening the type lets a point with Z or M values pass too. The result guards the toPoint()
// casts, which expect the type to have been tested beforehand.
bool is_point(const OGRGeometry* shape)
{
    return !shapeless(shape) && wkbFlatten(shape->getGeometryType()) == wkbPoint;
}

// The output rows of each key.
std::map<std::string, std::vector<const Row*>> grouped(const Layer& layer, const std::string& key)
{
    // The groups hold pointers into layer.rows, so the layer must outlive them and its rows must
    // not move. Rows are appended in layer order: the front and back of a group are the first and
    // last rows written for that key, which the checks of points along a border rely on.
    std::map<std::string, std::vector<const Row*>> groups;
    for (const Row& row : layer.rows)
        groups[row.value(key)].push_back(&row);
    return groups;
}

// Every output row names an input row by `id` and carries its name.
void expect_names_carried(const Layer& input, const Layer& output)
{
    // Several output rows may share one id, as they do when a tool splits a shape. An input row
    // that has no output is not noticed here; the callers find it by their counts or sums.
    const auto inputs = input.by("id");
    Deviations names("output rows without their input's id and name", 0);
    for (const Row& row : output.rows) {
        const auto found = inputs.find(row.value("id"));
        if (found == inputs.end())
            names.mismatch(row.value("id"), "no input row has this id");
        else if (found->second->value("name") != row.value("name"))
            names.mismatch(row.value("id"), "name '" + row.value("name") + "'");
    }
    EXPECT_TRUE(names.within()) << names;
}

// Sum of a measure of the output rows of each key.
template <typename Measure>
std::map<std::string, double> summed(const Layer& layer, const std::string& key, Measure measure)
{
    // A key whose rows all lack a shape gets the sum 0, while a key without rows is absent from
    // the map. Callers read an absent key as 0, so both cases compare alike.
    std::map<std::string, double> sums;
    for (const Row& row : layer.rows)
        sums[row.value(key)] += shapeless(row.shape.get()) ? 0.0 : measure(*row.shape);
    return sums;
}

// Orders by x, then by y where x is exactly equal, which gives std::sort the strict ordering it
// needs.
bool lexically_before(const OGRPoint& a, const OGRPoint& b)
{
    return a.getX() != b.getX() ? a.getX() < b.getX() : a.getY() < b.getY();
}

// The ends of a line or of the parts of a multiline, first and last.
std::pair<OGRPoint, OGRPoint> ends_of(const OGRGeometry& shape)
{
    // The shape must have at least one vertex, or front() and back() have nothing to refer to.
    // Both ends are returned as copies because the vector dies with this function.
    const std::vector<OGRPoint> points = vertices(shape);
    return {points.front(), points.back()};
}

}  // namespace

// Pairs each county with its output row by id and measures how far the tool's point lies from the
// centroid GEOS computes for the same input shape.
void check_county_centroids(const ToolRun& run)
{
    // Stops the check before it reads a layer that a failed tool may never have written.
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("counties"));
    const Layer output = read_layer(run.output);
    expect_rows_carried(input, output, {"id", "name"});
    const auto outputs = output.by("id");
    Deviations centroids("distance from GEOS's centroid (m)", point_tolerance_m);
    for (const Row& row : input.rows) {
        const auto found = outputs.find(row.value("id"));
        // Already reported by expect_rows_carried, so it is not counted a second time.
        if (found == outputs.end())
            continue;
        const OGRGeometry* point = found->second->shape.get();
        if (shapeless(row.shape.get())) {
            // A county without a shape keeps its row, without a point.
            if (!shapeless(point))
                centroids.mismatch(row.value("id"), "a point for a county without a shape");
            continue;
        }
        if (!is_point(point)) {
            centroids.mismatch(row.value("id"), "no point");
            continue;
        }
        // GEOS's centroid of the stored rings, as GDAL's ST_Centroid gives
        // it. Of the five counties whose rings cross themselves, Morehouse's
        // lies 10.5 m from the centroid of the repaired county.
        OGRPoint expected;
        row.shape->Centroid(&expected);
        centroids.add(row.value("id"), distance(*point->toPoint(), expected));
    }
    EXPECT_TRUE(centroids.within()) << centroids;
}

// Compares the points of each county with its vertices as two sorted lists, so the order in which
// the tool writes them does not matter.
void check_county_vertices(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("counties"));
    const Layer output = read_layer(run.output);
    expect_names_carried(input, output);
    const auto outputs = grouped(output, "id");
    std::size_t expected_rows = 0;
    Deviations points("distance from the county's own vertex (m)", point_tolerance_m);
    for (const Row& row : input.rows) {
        if (shapeless(row.shape.get()))
            continue;
        // Every vertex, the closing one of each ring too, in any order.
        std::vector<OGRPoint> expected = vertices(*row.shape);
        // Added before the county is judged, so that the total compared at the end stays right
        // even when this county is skipped for a mismatch.
        expected_rows += expected.size();
        std::vector<OGRPoint> actual;
        if (const auto found = outputs.find(row.value("id")); found != outputs.end())
            for (const Row* point : found->second)
                if (is_point(point->shape.get()))
                    actual.push_back(*point->shape->toPoint());
        // The pairing below indexes both lists by the same i and needs equal sizes. A county
        // without output rows arrives here with 0 points, and a row that is not a point was left
        // out above, so both show up as a wrong count.
        if (actual.size() != expected.size()) {
            points.mismatch(row.value("id"),
                            std::to_string(actual.size()) + " points for " + std::to_string(expected.size()) +
                                " vertices");
            continue;
        }
        // Sorting both lists the same way puts each point opposite its own vertex. One distance
        // per pair is then enough, and only the largest is kept for the county.
        std::sort(expected.begin(), expected.end(), lexically_before);
        std::sort(actual.begin(), actual.end(), lexically_before);
        double worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, distance(actual[i], expected[i]));
        points.add(row.value("id"), worst);
    }
    // Counties without a shape add nothing to the expected total, so points written for them are
    // caught here and not in the loop.
    EXPECT_EQ(output.rows.size(), expected_rows);
    EXPECT_TRUE(points.within()) << points;
}

// Checks three things for each border: the number of points, their distance from the line, and
// that the first row lies at the line's start.
void check_border_points_every_50_km(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("state_borders"));
    const Layer output = read_layer(run.output);
    expect_names_carried(input, output);
    const auto outputs = grouped(output, "id");
    // Must equal the interval that the tool table passes to the tool. A border of 120 km gives
    // floor(2.4) + 1 = 3 points, at 0, 50 and 100 km; the added 1 is the point at the start.
    constexpr double interval = 50000;
    Deviations points("distance from the border (m)", point_tolerance_m);
    for (const Row& row : input.rows) {
        // From the start, every 50 km along the parts one after another.
        const auto expected = static_cast<std::size_t>(std::floor(length(*row.shape) / interval)) + 1;
        const auto found = outputs.find(row.value("id"));
        const std::size_t actual = found == outputs.end() ? 0 : found->second.size();
        // At least one point is always expected, so past this test the group exists and has a
        // front row.
        if (actual != expected) {
            points.mismatch(row.value("name"), std::to_string(actual) + " points, not " + std::to_string(expected));
            continue;
        }
        // A row that is not a point counts as infinitely far away, which no tolerance admits.
        double worst = 0;
        for (const Row* point : found->second)
            worst = std::max(worst, is_point(point->shape.get()) ? point->shape->Distance(row.shape.get()) : HUGE_VAL);
        points.add(row.value("name"), worst);
        points.add(row.value("name") + " start",
                   distance(*found->second.front()->shape->toPoint(), ends_of(*row.shape).first));
    }
    EXPECT_TRUE(points.within()) << points;
}

// The number 10 here matches the argument in the tool table. Unlike points at a fixed interval,
// these must reach the far end of the border, so both ends are checked.
void check_ten_points_on_each_border(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("state_borders"));
    const Layer output = read_layer(run.output);
    expect_names_carried(input, output);
    // Also catches surplus rows that belong to no border, which the loop over the input cannot
    // see.
    EXPECT_EQ(output.rows.size(), 10 * input.rows.size());
    const auto outputs = grouped(output, "id");
    Deviations points("distance from the border (m)", point_tolerance_m);
    for (const Row& row : input.rows) {
        const auto found = outputs.find(row.value("id"));
        if (found == outputs.end() || found->second.size() != 10) {
            points.mismatch(row.value("name"), "not 10 points");
            continue;
        }
        double worst = 0;
        for (const Row* point : found->second)
            worst = std::max(worst, is_point(point->shape.get()) ? point->shape->Distance(row.shape.get()) : HUGE_VAL);
        points.add(row.value("name"), worst);
        // The first at the start of the first part, the last at the end of the last.
        const auto [start, end] = ends_of(*row.shape);
        // Relies on the tool writing a border's points in order along it, since the first and last
        // rows of the group are taken for its ends.
        points.add(row.value("name") + " start", distance(*found->second.front()->shape->toPoint(), start));
        points.add(row.value("name") + " end", distance(*found->second.back()->shape->toPoint(), end));
    }
    EXPECT_TRUE(points.within()) << points;
}

// Checks the pieces from two sides: their areas must add up to each county's own, and their total
// number must match the parts of the repaired counties.
void check_county_single_parts(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("counties"));
    const Layer output = read_layer(run.output);
    expect_names_carried(input, output);
    expect_valid_polygons(run, output, "id");
    Deviations single("rows of more than one polygon", 0);
    for (const Row& row : output.rows)
        if (shapeless(row.shape.get()) || parts(*row.shape).size() != 1)
            single.mismatch(row.value("id"), "not one polygon");
    EXPECT_TRUE(single.within()) << single;
    const auto areas = summed(output, "id", area);
    // Counts the parts wide enough to be written. A sliver 10 km long and 0.5 mm wide has an area
    // of 5 m2 and a perimeter of about 20,000 m: twice the area is 10, not above 0.001 * 20,000 =
    // 20, so no row is expected for it.
    std::size_t expected_parts = 0;
    Deviations pieces("area of a county's pieces against its own, relative", relative_tolerance);
    for (const Row& row : input.rows) {
        if (shapeless(row.shape.get()))
            continue;
        // The output has to be valid, so it is compared with the repaired county and not with the
        // stored rings. The repaired shape must stay alive through the loop, which walks pointers
        // to its parts.
        const auto valid = made_valid(*row.shape);
        // A piece narrower everywhere than a millimetre (twice its area
        // over its perimeter) is no piece: the tool leaves such out, saying so.
        for (const OGRGeometry* part : parts(*valid))
            expected_parts +=
                2 * area(*part) > point_tolerance_m * length(*std::unique_ptr<OGRGeometry>(part->Boundary())) ? 1 : 0;
        const auto found = areas.find(row.value("id"));
        pieces.add(row.value("id"), relative_difference(found == areas.end() ? 0 : found->second, area(*valid)));
    }
    EXPECT_TRUE(pieces.within()) << pieces;
    // Compared over the whole layer, so a piece too many in one county and one too few in another
    // would cancel out here; the areas above are what tie the pieces to their county.
    EXPECT_EQ(output.rows.size(), expected_parts);
}

void check_county_outlines(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("counties"));
    const Layer output = read_layer(run.output);
    expect_names_carried(input, output);
    // Lengths are summed by id, so a county may have its outlines in one row or in several.
    const auto lengths = summed(output, "id", length);
    Deviations outlines("length of a county's outlines against its perimeter, relative", relative_tolerance);
    for (const Row& row : input.rows) {
        if (shapeless(row.shape.get()))
            continue;
        // The boundary of a polygon includes the rings of its holes, so these count towards the
        // perimeter. Boundary() hands over a new geometry that the caller must free, hence the
        // unique_ptr, and it does not depend on the temporary repaired shape.
        const std::unique_ptr<OGRGeometry> boundary(made_valid(*row.shape)->Boundary());
        const auto found = lengths.find(row.value("id"));
        outlines.add(row.value("id"),
                     relative_difference(found == lengths.end() ? 0 : found->second, length(*boundary)));
    }
    EXPECT_TRUE(outlines.within()) << outlines;
}

void check_border_segments(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("state_borders"));
    const Layer output = read_layer(run.output);
    expect_names_carried(input, output);
    const auto outputs = grouped(output, "id");
    Deviations segments("length of a border's segments against its own, relative", relative_tolerance);
    for (const Row& row : input.rows) {
        // One row for each segment between two vertices of a part; where a
        // border repeats a vertex, the segment between has no length and
        // its row no shape.
        std::size_t expected = 0;
        // A part with the vertices A, B, B, C gives 3 expected rows, of which 1 is repeated: two
        // rows with a segment and one without a shape.
        std::size_t repeated = 0;
        for (const OGRGeometry* part : parts(*row.shape)) {
            const std::vector<OGRPoint> points = vertices(*part);
            // Parts are counted one by one because no segment joins the end of one part to the
            // start of the next. Each part needs at least one vertex, or the unsigned subtraction
            // wraps round.
            expected += points.size() - 1;
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                repeated += points[i].Equals(&points[i + 1]) ? 1 : 0;
        }
        const auto found = outputs.find(row.value("id"));
        if (found == outputs.end() || found->second.size() != expected) {
            segments.mismatch(row.value("name"),
                              std::to_string(found == outputs.end() ? 0 : found->second.size()) + " rows for " +
                                  std::to_string(expected) + " segments");
            continue;
        }
        // The segments are checked by their count and total length, not one by one against the
        // vertices, so their order within a border is free.
        double total = 0;
        std::size_t shapeless_rows = 0;
        for (const Row* segment : found->second) {
            if (shapeless(segment->shape.get()))
                ++shapeless_rows;
            else if (vertices(*segment->shape).size() != 2)
                segments.mismatch(row.value("name"), "a row that is not one segment");
            else
                total += length(*segment->shape);
        }
        if (shapeless_rows != repeated)
            segments.mismatch(row.value("name"),
                              std::to_string(shapeless_rows) + " rows without a shape for " + std::to_string(repeated) +
                                  " repeated vertices");
        // Segments between repeated vertices have no length, so leaving out the rows without a
        // shape does not lower the total.
        segments.add(row.value("name"), relative_difference(total, length(*row.shape)));
    }
    EXPECT_TRUE(segments.within()) << segments;
}

// Measures in both directions: the smoothed line must pass through every vertex of the border, and
// its own vertices must not stray far from the border.
void check_smoothed_borders(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer input = read_layer(run.input("state_borders"));
    const Layer output = read_layer(run.output);
    expect_rows_carried(input, output, {"id", "name"});
    const auto outputs = output.by("id");
    Deviations through("distance of a border's vertex from its smoothed line (m)", point_tolerance_m);
    // Each smoothed piece is a Bezier curve between two vertices, inside the
    // hull of its control points, which lie on the tangents within a third
    // of a segment of the vertices: it strays from the border by less than
    // a quarter of the border's longest segment (a tenth at worst here, 43 km
    // of Alaska's 704 km border along the meridian).
    Deviations near("distance of a smoothed vertex from the border, over the border's longest segment", 0.25);
    for (const Row& row : input.rows) {
        const auto found = outputs.find(row.value("id"));
        if (found == outputs.end() || shapeless(found->second->shape.get()))
            continue;
        const OGRGeometry& smoothed = *found->second->shape;
        double worst = 0;
        for (const OGRPoint& vertex : vertices(*row.shape))
            worst = std::max(worst, vertex.Distance(&smoothed));
        through.add(row.value("name"), worst);
        // Taken within each part, so that the gap between two parts is not mistaken for a long
        // segment.
        double longest = 0;
        for (const OGRGeometry* part : parts(*row.shape)) {
            const std::vector<OGRPoint> points = vertices(*part);
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                longest = std::max(longest, distance(points[i], points[i + 1]));
        }
        // Reset because the variable still holds the distance found in the other direction.
        worst = 0;
        for (const OGRPoint& vertex : vertices(smoothed))
            worst = std::max(worst, vertex.Distance(row.shape.get()));
        // A ratio and not metres: a border whose longest segment is 100 km may be left by up to 25
        // km. The border needs at least one segment with a length, or the division is by 0.
        near.add(row.value("name"), worst / longest);
    }
    EXPECT_TRUE(through.within()) << through;
    EXPECT_TRUE(near.within()) << near;
}

}  // namespace corpus_tools::test
