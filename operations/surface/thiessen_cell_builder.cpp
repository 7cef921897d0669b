/*
 * Cuts Thiessen cells on demand from a triangulation made once per load. Loading stores the sites
 * and rectangle, groups repeated sites, then triangulates the rest. Two tables shared by these
 * steps translate between site indexes and triangulation slots. cell_ring() starts from the
 * rectangle and clips it by one bisector per Delaunay neighbour, and build_cell() turns that ring
 * into a polygon. Until sites are loaded, every index is out of range and yields no cell.
 */
#include "operations/surface/thiessen_cell_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "operations/surface/delaunay_neighbours.h"
#include "platform/com/unknown.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolygon.h"
#include "platform/geometry/spatial_reference.h"

namespace {

constexpr double site_tolerance = 1e-13;
constexpr std::size_t no_slot = std::numeric_limits<std::size_t>::max();

// Any NaN difference makes the sites unequal.
bool sites_equal(const ThiessenSite& p, const ThiessenSite& q)
{
    // The tolerance is absolute and strict. From 512 upward neighbouring doubles lie more than
    // 1e-13 apart, so there only identical coordinates can pass.
    return std::fabs(p.x - q.x) < site_tolerance && std::fabs(p.y - q.y) < site_tolerance &&
        std::fabs(p.z - q.z) < site_tolerance;
}

using velkor::PlaneVertex;

// Keeps the part of a convex ring (open, counter-clockwise) on the own
// site's side of the bisector, points on the bisector included. A new
// vertex is made only where an edge really crosses the bisector, so no
// vertex is doubled.
void clip_by_bisector(std::vector<PlaneVertex>& ring, std::vector<PlaneVertex>& scratch, const ThiessenSite& own,
                      const ThiessenSite& neighbour)
{
    // Positive on the own side; measured from the midpoint, which keeps
    // large coordinates from cancelling.
    const double a = own.x - neighbour.x;
    // Two sites at one X and Y but with different Z are not equal. Between them a and b are both
    // 0, so every vertex has side 0 and the ring stays whole.
    const double b = own.y - neighbour.y;
    const double mx = (own.x + neighbour.x) / 2;
    const double my = (own.y + neighbour.y) / 2;
    auto side = [&](const PlaneVertex& p) { return a * (p.x - mx) + b * (p.y - my); };

    scratch.clear();
    bool cut = false;
    const std::size_t count = ring.size();
    // Kept for the closing edge, so the first vertex is judged by the same value at both ends of
    // the loop.
    const double first_side = side(ring[0]);
    double fp = first_side;
    for (std::size_t i = 0; i < count; ++i) {
        const PlaneVertex& p = ring[i];
        const PlaneVertex& q = i + 1 < count ? ring[i + 1] : ring[0];
        const double fq = i + 1 < count ? side(q) : first_side;
        if (fp >= 0)
            scratch.push_back(p);
        else
            cut = true;
        // Both comparisons are strict because a vertex with side 0 was already kept as itself. For
        // own (0, 0) and neighbour (4, 0), the edge from (1, 0) to (4, 0) has sides 4 and -8, so t
        // = 4 / 12 and the new vertex is at x = 1 + 3 / 3 = 2, on the bisector.
        if ((fp > 0 && fq < 0) || (fp < 0 && fq > 0)) {
            const double t = fp / (fp - fq);
            scratch.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
        fp = fq;
    }
    // When no vertex was dropped, the ring is unchanged and scratch is simply discarded.
    if (cut)
        ring.swap(scratch);
}

}  // namespace

ThiessenCellBuilder::ThiessenCellBuilder() = default;
ThiessenCellBuilder::~ThiessenCellBuilder() = default;

void ThiessenCellBuilder::load_sites(IPointCollection* points, double xmin, double ymin, double xmax, double ymax)
{
    std::vector<ThiessenSite> sites;
    const long count = points->PointCount();
    sites.reserve(count);
    for (long i = 0; i < count; ++i) {
        const IPointPtr point = points->Point(i);
        sites.push_back({point->X(), point->Y(), point->Z(), 1});
    }
    // A collection that offers no geometry interface leaves the cells without a spatial reference.
    const IGeometryPtr geometry = points;
    spatial_reference_ = geometry ? geometry->SpatialReference() : nullptr;
    // The other overload does not touch spatial_reference_, so the value just set survives it.
    load_sites(std::move(sites), xmin, ymin, xmax, ymax);
}

void ThiessenCellBuilder::load_sites(std::vector<ThiessenSite> sites, double xmin, double ymin, double xmax,
                                     double ymax)
{
    sites_ = std::move(sites);
    xmin_ = xmin;
    ymin_ = ymin;
    xmax_ = xmax;
    ymax_ = ymax;
    // Must run before triangulate(), which takes its points from the site_of_slot_ table filled
    // here.
    mark_repeats();
    triangulate();
}

// A site is a repeat when an earlier one equals it. Sorting by X, then Y
// keeps every comparison among near neighbours instead of all pairs.
void ThiessenCellBuilder::mark_repeats()
{
    std::vector<std::size_t> order;
    order.reserve(sites_.size());
    for (std::size_t i = 0; i < sites_.size(); ++i) {
        sites_[i].unique = 1;
        // NaN would break the strict ordering that std::sort requires. Such sites stay out of the
        // search and end up without a slot.
        if (!std::isnan(sites_[i].x) && !std::isnan(sites_[i].y))
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const ThiessenSite& p = sites_[a];
        const ThiessenSite& q = sites_[b];
        // The index breaks ties, so the order is the same on every run.
        return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && a < b)));
    });

    // Runs of equal X, each sorted by Y.
    std::vector<std::size_t> run_starts;
    for (std::size_t p = 0; p < order.size(); ++p)
        if (p == 0 || sites_[order[p]].x != sites_[order[p - 1]].x)
            run_starts.push_back(p);
    // The end marker lets run r be read as run_starts[r] up to run_starts[r + 1], the last run
    // included.
    run_starts.push_back(order.size());

    slot_of_site_.assign(sites_.size(), no_slot);
    std::vector<std::size_t> repeat_of(sites_.size(), no_slot);
    for (std::size_t r = 0; r + 1 < run_starts.size(); ++r) {
        const double run_x = sites_[order[run_starts[r]]].x;
        // The runs whose X lies within the tolerance: nearly always this one.
        std::size_t first_run = r;
        // X values a hair apart fall into different runs, so neighbouring runs are searched too,
        // outward until the gap reaches the tolerance.
        while (first_run > 0 && run_x - sites_[order[run_starts[first_run - 1]]].x < site_tolerance)
            --first_run;
        std::size_t last_run = r;
        while (last_run + 2 < run_starts.size() && sites_[order[run_starts[last_run + 1]]].x - run_x < site_tolerance)
            ++last_run;

        for (std::size_t p = run_starts[r]; p < run_starts[r + 1]; ++p) {
            const std::size_t i = order[p];
            const ThiessenSite& site = sites_[i];
            std::size_t latest = no_slot;
            for (std::size_t other = first_run; other <= last_run; ++other) {
                const auto begin = order.begin() + run_starts[other];
                const auto end = order.begin() + run_starts[other + 1];
                auto q = std::lower_bound(begin, end, site.y - site_tolerance,
                                          [this](std::size_t j, double y) { return sites_[j].y < y; });
                for (; q != end && sites_[*q].y < site.y + site_tolerance; ++q)
                    if (*q < i && sites_equal(site, sites_[*q]) && (latest == no_slot || *q > latest))
                        latest = *q;
            }
            if (latest != no_slot) {
                sites_[i].unique = 0;
                repeat_of[i] = latest;
            }
        }
    }
    // Repeats take the place of the site they repeat (resolved in index
    // order, so chains of repeats end at a triangulated site).
    site_of_slot_.clear();
    // A repeat refers to a lower index, so that site's slot is already known here. With sites at x
    // = 0, 0.8e-13 and 1.6e-13 and equal Y and Z, the third repeats the second and the second the
    // first, so all three share slot 0 although the outer two differ by more than the tolerance.
    // Sites with an infinite coordinate pass the NaN filter above but get no slot either.
    for (std::size_t i = 0; i < sites_.size(); ++i) {
        const ThiessenSite& site = sites_[i];
        if (repeat_of[i] != no_slot) {
            slot_of_site_[i] = slot_of_site_[repeat_of[i]];
        } else if (std::isfinite(site.x) && std::isfinite(site.y)) {
            slot_of_site_[i] = site_of_slot_.size();
            site_of_slot_.push_back(i);
        }
    }
}

void ThiessenCellBuilder::triangulate()
{
    std::vector<PlaneVertex> points;
    points.reserve(site_of_slot_.size());
    for (std::size_t i : site_of_slot_)
        points.push_back({sites_[i].x, sites_[i].y});
    // Points go in by slot, so the numbers that neighbours() gives back are slots and need
    // site_of_slot_ to become sites.
    neighbours_ = std::make_unique<velkor::DelaunayNeighbours>(points);
}

std::vector<PlaneVertex> ThiessenCellBuilder::cell_ring(std::size_t index) const
{
    // The negated comparisons also refuse NaN bounds, which a plain >= would let through.
    if (index >= sites_.size() || !(xmin_ < xmax_) || !(ymin_ < ymax_) || slot_of_site_[index] == no_slot)
        return {};
    const ThiessenSite& own = sites_[index];
    // Cells rarely have more than a dozen vertices.
    std::vector<PlaneVertex> ring;
    std::vector<PlaneVertex> scratch;
    ring.reserve(16);
    scratch.reserve(16);
    ring.insert(ring.end(), {{xmin_, ymin_}, {xmax_, ymin_}, {xmax_, ymax_}, {xmin_, ymax_}});
    // A repeat has no vertex of its own: it uses the neighbours of the site it repeats, and so is
    // never clipped against that site.
    for (std::uint32_t neighbour : neighbours_->neighbours(slot_of_site_[index]))
        clip_by_bisector(ring, scratch, own, sites_[site_of_slot_[neighbour]]);
    // Fewer than three vertices enclose no area, which counts as having no cell.
    if (ring.size() < 3)
        return {};
    // Clipping keeps the counter-clockwise order of the rectangle, so it is reversed once at the
    // end. The first vertex is then repeated to close the ring: an uncut rectangle comes out as
    // five points.
    std::reverse(ring.begin(), ring.end());
    ring.push_back(ring.front());
    return ring;
}

void ThiessenCellBuilder::put_spatial_reference(ISpatialReference* spatial_reference)
{
    spatial_reference_ = spatial_reference;
}

IPolygonPtr ThiessenCellBuilder::build_cell(std::size_t index) const
{
    const std::vector<PlaneVertex> ring = cell_ring(index);
    if (ring.empty())
        return nullptr;
    const IPolygonPtr polygon = create_geometry(esriGeometryPolygon);
    // A second interface to the same polygon object: points added through it become the polygon's
    // ring.
    const IPointCollectionPtr points = polygon;
    const IPointPtr point = create_geometry(esriGeometryPoint);
    for (const PlaneVertex& vertex : ring) {
        point->PutCoords(vertex.x, vertex.y);
        points->AddPoint(point);
    }
    polygon->put_SpatialReference(spatial_reference_);
    return polygon;
}
