/*
 * Builds five vector layers from seeded random numbers and adds up, while writing, the totals they
 * must show. Each writer opens a LayerSink, fills its feature and calls write() once per feature,
 * then stores the totals in the shared Truth map. The layers share the ground that extent_for lays
 * out as rows of squares. Each writer seeds its own engine with the seed plus a different offset,
 * so its data does not depend on which writers ran before.
 */
#include "bench/data/bench_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>

#include <ogr_geometry.h>

#include "bench/data/bench_layout.h"
#include "bench/data/layer_sink.h"

namespace bench_data {

namespace {

constexpr double pi = 3.141592653589793;

std::string label(char prefix, long long index)
{
    char text[32];
    std::snprintf(text, sizeof text, "%c%lld", prefix, index);
    return text;
}

std::string number(double value)
{
    char text[64];
    // 17 significant digits bring a double back exactly when the text is read again;
    // std::to_string would stop at six decimals.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

OGRLinearRing square_ring(double x, double y, double side)
{
    OGRLinearRing ring;
    ring.addPoint(x, y);
    ring.addPoint(x, y + side);
    ring.addPoint(x + side, y + side);
    ring.addPoint(x + side, y);
    ring.addPoint(x, y);
    return ring;
}

// The ground the coverage squares cover: full rows plus the partial last row.
OGRPolygon coverage_outline(const Extent& extent)
{
    // Ten features in four columns give two full rows and a partial row of 200 metres. The outline
    // then climbs to 300 metres, goes right by 200, drops to 200 and runs on to the right edge.
    // Without a partial row one corner replaces that step.
    const long long full_rows = extent.features / extent.columns;
    const double top = origin_y + static_cast<double>(full_rows) * square_side;
    const double partial = static_cast<double>(extent.features % extent.columns) * square_side;
    OGRLinearRing ring;
    ring.addPoint(origin_x, origin_y);
    if (partial > 0.0) {
        ring.addPoint(origin_x, top + square_side);
        ring.addPoint(origin_x + partial, top + square_side);
        ring.addPoint(origin_x + partial, top);
    } else {
        ring.addPoint(origin_x, top);
    }
    ring.addPoint(origin_x + extent.width(), top);
    ring.addPoint(origin_x + extent.width(), origin_y);
    ring.addPoint(origin_x, origin_y);
    OGRPolygon outline;
    outline.addRing(&ring);
    return outline;
}

}  // namespace

double Extent::width() const
{
    return static_cast<double>(columns) * square_side;
}
// Counts a partial last row as whole: ten features in four columns give 400 by 300 metres, the
// ground of twelve squares.
double Extent::height() const
{
    return static_cast<double>(rows) * square_side;
}

// Rounds both the columns and the rows up, so 1000 features get 32 columns and 32 rows, the last
// holding 8 squares. The minimum of one column keeps the divisions valid for zero features.
Extent extent_for(long long features)
{
    const long long columns =
        std::max(1LL, static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(features)))));
    return {features, columns, (features + columns - 1) / columns};
}

// Random points with a group field (spatial blocks of about a thousand
// points), a key field with many repeated values, a number and a name.
void write_points(const LayerTargets& targets, const Extent& extent, Truth& truth)
{
    LayerSink sink(targets.datasets, "points", wkbPoint, *targets.srs,
                   {{"grp", OFTInteger}, {"dupkey", OFTInteger}, {"value", OFTReal}, {"name", OFTString, 16}});
    // The engine's sequence is fixed by the C++ standard but the distributions' algorithms are
    // not, so another standard library can give other data for the same seed. Reordering the draws
    // in the loop changes the data too.
    std::mt19937_64 random(targets.seed + 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const long long n = extent.features;
    // 100000 points give 10 blocks per side, so 100 blocks of about 1000 points each; 1000 points
    // give a single block.
    const long long blocks_per_side = std::max(1LL, std::llround(std::sqrt(static_cast<double>(n) / 1000.0)));
    // Half as many keys as points gives two rows per key on average. The upper bound is inclusive,
    // hence one less than the size of key_rows.
    std::uniform_int_distribution<long long> keys(0, std::max(1LL, n / 2) - 1);
    std::vector<int> key_rows(static_cast<std::size_t>(std::max(1LL, n / 2)));
    std::vector<OGRMultiPoint> groups(static_cast<std::size_t>(blocks_per_side * blocks_per_side));
    for (long long i = 0; i < n; ++i) {
        const double u = unit(random);
        const double v = unit(random);
        // The product can round up to blocks_per_side when u is just below 1; the cap keeps the
        // index inside groups.
        const long long bx = std::min(blocks_per_side - 1, static_cast<long long>(u * blocks_per_side));
        const long long by = std::min(blocks_per_side - 1, static_cast<long long>(v * blocks_per_side));
        const long long key = keys(random);
        ++key_rows[key];
        const long long group = by * blocks_per_side + bx;
        OGRFeature& feature = sink.feature();
        feature.SetField(0, static_cast<int>(group));
        feature.SetField(1, static_cast<int>(key));
        feature.SetField(2, std::round(unit(random) * 1000000.0) / 1000.0);
        feature.SetField(3, label('P', i).c_str());
        const OGRPoint point(origin_x + u * extent.width(), origin_y + v * extent.height());
        groups[group].addGeometry(&point);
        feature.SetGeometry(&point);
        sink.write();
    }
    long long distinct_keys = 0, duplicate_rows = 0;
    // Every row of a repeated key counts as a duplicate, not just the extra ones: key counts of 3,
    // 1 and 0 give two distinct keys and three duplicate rows.
    for (int rows : key_rows) {
        distinct_keys += rows > 0;
        duplicate_rows += rows > 1 ? rows : 0;
    }
    double hull_area = 0.0;
    long long hulls = 0;
    for (const OGRMultiPoint& group : groups) {
        if (group.IsEmpty())
            continue;
        ++hulls;
        std::unique_ptr<OGRGeometry> hull(group.ConvexHull());
        // The hull of one point, or of points on one line, is no surface and adds no area,
        // although its group has been counted.
        if (hull && OGR_GT_IsSurface(wkbFlatten(hull->getGeometryType())))
            hull_area += hull->toSurface()->get_Area();
    }
    truth["points.count"] = std::to_string(n);
    truth["points.groups"] = std::to_string(hulls);
    truth["points.hull_area"] = number(hull_area);
    truth["points.distinct_keys"] = std::to_string(distinct_keys);
    truth["points.duplicate_rows"] = std::to_string(duplicate_rows);
}

// Adjacent squares in rows; the class is drawn per block of 10 x 10 squares
// so that classes form zones, as land-use maps do.
void write_coverage(const LayerTargets& targets, const Extent& extent, Truth& truth)
{
    LayerSink sink(targets.datasets, "coverage", wkbPolygon, *targets.srs,
                   {{"class", OFTInteger}, {"name", OFTString, 16}});
    std::mt19937_64 random(targets.seed + 2);
    std::uniform_int_distribution<int> classes(0, 9);
    const long long block_columns = (extent.columns + 9) / 10;
    std::vector<int> block_class(static_cast<std::size_t>(block_columns * ((extent.rows + 9) / 10)));
    for (int& c : block_class)
        c = classes(random);
    // Collected from the squares written, not from block_class, since a block can stay empty when
    // the last row is short: 111 features in 11 columns leave one of the four blocks without
    // squares.
    std::set<int> classes_used;
    const long long n = extent.features;
    long long shared_edges = 0;
    for (long long i = 0; i < n; ++i) {
        const long long column = i % extent.columns;
        const long long row = i / extent.columns;
        // Each shared side is counted once, from its left or lower square, and the tests against n
        // leave out neighbours that a short last row lacks.
        if (column + 1 < extent.columns && i + 1 < n)
            ++shared_edges;
        if (i + extent.columns < n)
            ++shared_edges;
        OGRFeature& feature = sink.feature();
        const int class_value = block_class[(row / 10) * block_columns + column / 10];
        classes_used.insert(class_value);
        feature.SetField(0, class_value);
        feature.SetField(1, label('S', i).c_str());
        auto* polygon = new OGRPolygon;
        OGRLinearRing ring = square_ring(origin_x + column * square_side, origin_y + row * square_side, square_side);
        polygon->addRing(&ring);
        feature.SetGeometryDirectly(polygon);
        sink.write();
    }
    truth["coverage.count"] = std::to_string(n);
    truth["coverage.classes"] = std::to_string(classes_used.size());
    truth["coverage.area"] = number(static_cast<double>(n) * square_side * square_side);
    truth["coverage.perimeters"] = number(4.0 * n * square_side);
    // Ten squares in four columns have 40 sides, and 13 pairs of them coincide. Keeping one of
    // each pair leaves 27 sides or 2700 metres of edges; dropping both leaves the 14 sides or 1400
    // metres of the outline.
    truth["coverage.edges"] = number((4.0 * n - shared_edges) * square_side);
    truth["coverage.outline"] = number((4.0 * n - 2.0 * shared_edges) * square_side);
}

// Buffered points on a jittered lattice, one per ten squares, never touching
// each other: the overlay for erase, identity and update.
void write_circles(const LayerTargets& targets, const Extent& extent, Truth& truth)
{
    LayerSink sink(targets.datasets, "circles", wkbPolygon, *targets.srs,
                   {{"zone", OFTInteger}, {"label", OFTString, 16}});
    std::mt19937_64 random(targets.seed + 3);
    const long long count = std::max(10LL, extent.features / 10);
    // Gives each circle an equal share of the ground: 1000 features span 3200 by 3200 metres, so
    // 100 circles get a spacing of 320 metres in 10 columns.
    const double spacing = std::sqrt(extent.width() * extent.height() / static_cast<double>(count));
    const long long columns = std::max(1LL, static_cast<long long>(std::ceil(extent.width() / spacing)));
    // Jitter can bring neighbouring centres to 0.9 of the spacing, while two radii take 0.76, so
    // the circles stay apart. Keep that margin when changing either factor, because the areas
    // below are summed circle by circle.
    const double radius = 0.38 * spacing;
    std::uniform_real_distribution<double> jitter(-0.05 * spacing, 0.05 * spacing);
    constexpr int vertices = 64;
    double area = 0.0, inside = 0.0;
    const OGRPolygon outline = coverage_outline(extent);
    for (long long i = 0; i < count; ++i) {
        const double cx = origin_x + (static_cast<double>(i % columns) + 0.5) * spacing + jitter(random);
        const double cy = origin_y + (static_cast<double>(i / columns) + 0.5) * spacing + jitter(random);
        OGRLinearRing ring;
        // Counting down makes the ring clockwise, and the remainder gives k = 64 and k = 0 the
        // same angle, so the ring closes on exactly its first point.
        for (int k = vertices; k >= 0; --k) {
            const double angle = 2.0 * pi * (k % vertices) / vertices;
            ring.addPoint(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        }
        auto* polygon = new OGRPolygon;
        polygon->addRing(&ring);
        area += polygon->get_Area();
        // Circles can reach past the right edge or over the gap in a short last row, so only their
        // part on the squares goes into inside. The cut may be one polygon, several, or nothing
        // with an area, which adds zero.
        std::unique_ptr<OGRGeometry> covered(polygon->Intersection(&outline));
        if (covered && OGR_GT_IsSurface(wkbFlatten(covered->getGeometryType())))
            inside += covered->toSurface()->get_Area();
        else if (covered && OGR_GT_IsSubClassOf(wkbFlatten(covered->getGeometryType()), wkbMultiSurface))
            inside += covered->toMultiPolygon()->get_Area();
        OGRFeature& feature = sink.feature();
        feature.SetField(0, static_cast<int>(i % 7));
        feature.SetField(1, label('C', i).c_str());
        feature.SetGeometryDirectly(polygon);
        sink.write();
    }
    truth["circles.count"] = std::to_string(count);
    truth["circles.area"] = number(area);
    // What the overlays must leave: the coverage less the circles, and that
    // plus the whole circles for an update.
    const double coverage_area = static_cast<double>(extent.features) * square_side * square_side;
    truth["erase.area"] = number(coverage_area - inside);
    truth["update.area"] = number(coverage_area - inside + area);
}

// Two to four small squares inside each coverage cell, as one feature.
void write_multipart(const LayerTargets& targets, const Extent& extent, Truth& truth)
{
    LayerSink sink(targets.datasets, "multipart", wkbMultiPolygon, *targets.srs, {{"grp", OFTInteger}});
    std::mt19937_64 random(targets.seed + 4);
    std::uniform_int_distribution<int> part_counts(2, 4);
    constexpr double part_side = 30.0;
    // With a side of 30 the parts span 10 to 40 and 60 to 90 metres of a cell, which leaves 20
    // metres between parts, across cell borders as well.
    constexpr double offsets[4][2] = {{10, 10}, {60, 10}, {10, 60}, {60, 60}};
    long long parts = 0;
    double centroid_x = 0.0, centroid_y = 0.0;
    for (long long i = 0; i < extent.features; ++i) {
        const double x = origin_x + static_cast<double>(i % extent.columns) * square_side;
        const double y = origin_y + static_cast<double>(i / extent.columns) * square_side;
        auto* multi = new OGRMultiPolygon;
        const int count = part_counts(random);
        double sum_x = 0.0, sum_y = 0.0;
        for (int p = 0; p < count; ++p) {
            OGRPolygon polygon;
            OGRLinearRing ring = square_ring(x + offsets[p][0], y + offsets[p][1], part_side);
            polygon.addRing(&ring);
            multi->addGeometry(&polygon);
            // Adds the centre of each part. Two parts have centres at (25, 25) and (75, 25) in the
            // cell, so the feature's centroid is (50, 25).
            sum_x += x + offsets[p][0] + part_side / 2;
            sum_y += y + offsets[p][1] + part_side / 2;
        }
        centroid_x += sum_x / count;  // equal parts: the mean of their centres
        centroid_y += sum_y / count;
        parts += count;
        OGRFeature& feature = sink.feature();
        feature.SetField(0, static_cast<int>(i % 100));
        feature.SetGeometryDirectly(multi);
        sink.write();
    }
    truth["multipart.count"] = std::to_string(extent.features);
    truth["multipart.parts"] = std::to_string(parts);
    truth["multipart.area"] = number(static_cast<double>(parts) * part_side * part_side);
    // A sum over the features' centroids, not a mean position.
    truth["multipart.centroid_x"] = number(centroid_x);
    truth["multipart.centroid_y"] = number(centroid_y);
}

// Random walks of a hundred vertices, one line per ten squares.
void write_polylines(const LayerTargets& targets, const Extent& extent, Truth& truth)
{
    LayerSink sink(targets.datasets, "polylines", wkbLineString, *targets.srs, {{"grp", OFTInteger}});
    std::mt19937_64 random(targets.seed + 5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> turn(0.0, 0.35);
    const long long count = std::max(100LL, extent.features / 10);
    constexpr int vertices = 100;
    double length = 0.0;
    for (long long i = 0; i < count; ++i) {
        // Only the start is sure to lie on the shared ground: the walk is not clipped and its 99
        // steps of at most 30 metres can carry it 2970 metres away.
        double x = origin_x + unit(random) * extent.width();
        double y = origin_y + unit(random) * extent.height();
        double heading = unit(random) * 2.0 * pi;
        auto* line = new OGRLineString;
        line->setNumPoints(vertices);
        line->setPoint(0, x, y);
        for (int k = 1; k < vertices; ++k) {
            heading += turn(random);
            const double step = 10.0 + 20.0 * unit(random);
            x += step * std::cos(heading);
            y += step * std::sin(heading);
            line->setPoint(k, x, y);
        }
        length += line->get_Length();
        OGRFeature& feature = sink.feature();
        feature.SetField(0, static_cast<int>(i % 100));
        feature.SetGeometryDirectly(line);
        sink.write();
    }
    truth["polylines.count"] = std::to_string(count);
    truth["polylines.segments"] = std::to_string(count * (vertices - 1));
    truth["polylines.length"] = number(length);
}

}  // namespace bench_data
