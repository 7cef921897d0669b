#include "platform/geometry/even_odd_rebuild.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "platform/geometry/face_area.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/quick_validity.h"
#include "platform/geometry/repair_bound.h"
#include "platform/geometry/ring_crossings.h"

namespace geometry {
namespace {

constexpr const char* operation = "Simplify";

// One exterior ring with its holes, and the GEOS forms that the cluster
// tests need, made when first asked for.
class RingGroup {
public:
    RingGroup(const RingList& all, std::vector<std::size_t> members) : members_(std::move(members))
    {
        for (const std::size_t i : members_) {
            rings_.push_back(all[i]);
            all[i]->add_to(box_);
        }
    }

    const Bounds& box() const { return box_; }
    const RingList& rings() const { return rings_; }
    std::size_t vertex_count() const
    {
        std::size_t n = 0;
        for (const PathData* ring : rings_)
            n += ring->vertices.size();
        return n;
    }

    const GEOSPreparedGeometry* prepared_lines()
    {
        if (!prepared_lines_) {
            lines_ = lines();
            prepared_lines_.reset(GEOSPrepare_r(geos_context(), lines_.get()));
            if (!prepared_lines_)
                raise_geos_failure(operation);
        }
        return prepared_lines_.get();
    }

    GeosGeometryPtr lines() const
    {
        std::vector<GeosGeometryPtr> members;
        members.reserve(rings_.size());
        for (const PathData* ring : rings_)
            members.push_back(geos_line(*ring));
        return geos_collection(GEOS_MULTILINESTRING, std::move(members));
    }

    // The area the group makes alone, prepared for point tests.
    bool area_holds(const Vertex& v)
    {
        if (!prepared_area_) {
            if (!area_)
                area_ = alone_valid() ? own_polygon() : rebuilt(lines());
            prepared_area_.reset(GEOSPrepare_r(geos_context(), area_.get()));
            if (!prepared_area_)
                raise_geos_failure(operation);
        }
        const auto point = geos_point(v);
        return checked_predicate(GEOSPreparedContains_r(geos_context(), prepared_area_.get(), point.get()), operation);
    }

    // The group alone, as valid rings.
    void append_to(std::vector<PathData>& out)
    {
        if (alone_valid()) {
            append_oriented(out);
            return;
        }
        if (!area_)
            area_ = rebuilt(lines());
        collect_rings(area_.get(), out);
    }

    static GeosGeometryPtr rebuilt(GeosGeometryPtr linework)
    {
        const GEOSContextHandle_t context = geos_context();
        const auto noded = checked(GEOSNode_r(context, linework.get()), operation);
        auto area = area_of_noded_lines(noded.get(), operation);
        if (!checked_predicate(GEOSisValid_r(context, area.get()), operation))
            area = checked(GEOSMakeValid_r(context, area.get()), operation);
        return area;
    }

private:
    GeosGeometryPtr own_polygon() const
    {
        std::vector<std::size_t> order(rings_.size());
        std::iota(order.begin(), order.end(), 0);
        return geos_polygons(rings_, {order});
    }

    bool alone_valid()
    {
        if (!valid_)
            valid_ = provably_valid_shells(rings_) ||
                checked_predicate(GEOSisValid_r(geos_context(), own_polygon().get()), operation);
        return *valid_;
    }

    void append_oriented(std::vector<PathData>& out) const
    {
        for (std::size_t k = 0; k < rings_.size(); ++k) {
            PathData ring = *rings_[k];
            const bool exterior = k == 0;
            if ((ring.signed_area() < 0.0) != exterior)
                ring.reverse();
            out.push_back(std::move(ring));
        }
    }

    std::vector<std::size_t> members_;
    RingList rings_;
    Bounds box_;
    GeosGeometryPtr lines_;
    GeosPreparedPtr prepared_lines_;
    std::optional<bool> valid_;
    GeosGeometryPtr area_;
    GeosPreparedPtr prepared_area_;
};

bool boxes_meet(const Bounds& a, const Bounds& b)
{
    return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// The areas of two groups neither cross nor overlap when their lines keep
// apart and no ring of one starts inside the area the other makes alone;
// then each lies in a face the other leaves empty, and rebuilding them
// together gives both unchanged.
bool interact(RingGroup& a, RingGroup& b)
{
    RingGroup& larger = a.vertex_count() >= b.vertex_count() ? a : b;
    RingGroup& smaller = &larger == &a ? b : a;
    const auto smaller_lines = smaller.lines();
    if (checked_predicate(GEOSPreparedIntersects_r(geos_context(), larger.prepared_lines(), smaller_lines.get()),
                          operation))
        return true;
    const auto starts_inside = [](RingGroup& area, const RingGroup& other) {
        return std::any_of(other.rings().begin(), other.rings().end(),
                           [&](const PathData* ring) { return area.area_holds(ring->vertices.front()); });
    };
    return starts_inside(larger, smaller) || starts_inside(smaller, larger);
}

class UnionFind {
public:
    explicit UnionFind(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
    std::size_t find(std::size_t i)
    {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(std::size_t a, std::size_t b) { parent_[find(a)] = find(b); }

private:
    std::vector<std::size_t> parent_;
};

// Groups that interact, with the area they make together once asked for.
struct Cluster {
    std::vector<RingGroup*> groups;
    Bounds box;
    GeosGeometryPtr area;
    GeosPreparedPtr prepared;

    const GEOSGeometry* rebuilt_area()
    {
        if (!area) {
            std::vector<GeosGeometryPtr> lines;
            for (RingGroup* group : groups)
                for (const PathData* ring : group->rings())
                    lines.push_back(geos_line(*ring));
            area = RingGroup::rebuilt(geos_collection(GEOS_MULTILINESTRING, std::move(lines)));
        }
        return area.get();
    }

    bool holds_a_start_of(const Cluster& other)
    {
        if (!prepared) {
            prepared.reset(GEOSPrepare_r(geos_context(), rebuilt_area()));
            if (!prepared)
                raise_geos_failure(operation);
        }
        for (const RingGroup* group : other.groups)
            for (const PathData* ring : group->rings()) {
                const auto point = geos_point(ring->vertices.front());
                if (checked_predicate(GEOSPreparedContains_r(geos_context(), prepared.get(), point.get()), operation))
                    return true;
            }
        return false;
    }

    void absorb(Cluster&& other)
    {
        groups.insert(groups.end(), other.groups.begin(), other.groups.end());
        box.add(other.box);
        area.reset();
        prepared.reset();
    }
};

// The tests between groups and clusters that finding the clusters may
// make: groups nested in each other (every box meets every other) would
// take a number of tests and rebuilds that grows with the square or the
// cube of their count. Beyond it, all rings are rebuilt at once, which
// gives the same rings at the cost of noding them.
class TestBudget {
public:
    explicit TestBudget(std::size_t groups) : left_(16 * groups + 256) {}
    // False once the budget is spent.
    bool take()
    {
        if (left_ == 0)
            return false;
        --left_;
        return true;
    }

private:
    std::size_t left_;
};

// Groups that keep apart pair by pair can still lie in an area that a
// cluster makes only together (a face closed by two crossing rings), so
// clusters of several groups are checked again against the others until
// none holds another. False when the budget ran out first.
bool join_clusters_held_by_others(std::vector<Cluster>& clusters, TestBudget& budget)
{
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < clusters.size() && !joined; ++i) {
            if (clusters[i].groups.size() < 2)
                continue;
            for (std::size_t j = 0; j < clusters.size() && !joined; ++j) {
                if (i == j || !boxes_meet(clusters[i].box, clusters[j].box))
                    continue;
                if (!budget.take())
                    return false;
                if (clusters[i].holds_a_start_of(clusters[j]) ||
                    (clusters[j].groups.size() > 1 && clusters[j].holds_a_start_of(clusters[i]))) {
                    clusters[i].absorb(std::move(clusters[j]));
                    clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
        }
    }
    return true;
}

std::vector<PathData> rebuilt_at_once(const RingList& rings)
{
    std::vector<GeosGeometryPtr> lines;
    lines.reserve(rings.size());
    for (const PathData* ring : rings)
        lines.push_back(geos_line(*ring));
    const GeosGeometryPtr area = RingGroup::rebuilt(geos_collection(GEOS_MULTILINESTRING, std::move(lines)));
    std::vector<PathData> out;
    collect_rings(area.get(), out);
    return out;
}

}  // namespace

std::vector<PathData> rebuild_even_odd(const RingList& rings)
{
    if (const auto bound = RepairBound::current(); bound && count_ring_crossings(rings, *bound) > *bound)
        throw RepairBoundReached(*bound);
    auto grouped = group_rings(rings);
    std::vector<RingGroup> groups;
    groups.reserve(grouped.size());
    for (auto& members : grouped)
        groups.emplace_back(rings, std::move(members));

    std::vector<std::size_t> by_west(groups.size());
    std::iota(by_west.begin(), by_west.end(), 0);
    std::sort(by_west.begin(), by_west.end(),
              [&](std::size_t a, std::size_t b) { return groups[a].box().xmin < groups[b].box().xmin; });
    UnionFind clusters(groups.size());
    TestBudget budget(groups.size());
    for (std::size_t i = 0; i < by_west.size(); ++i) {
        RingGroup& a = groups[by_west[i]];
        for (std::size_t j = i + 1; j < by_west.size() && groups[by_west[j]].box().xmin <= a.box().xmax; ++j) {
            RingGroup& b = groups[by_west[j]];
            if (clusters.find(by_west[i]) == clusters.find(by_west[j]) || !boxes_meet(a.box(), b.box()))
                continue;
            if (!budget.take())
                return rebuilt_at_once(rings);
            if (interact(a, b))
                clusters.join(by_west[i], by_west[j]);
        }
    }

    std::vector<Cluster> joined;
    std::vector<std::size_t> cluster_of_root(groups.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::size_t& slot = cluster_of_root[clusters.find(i)];
        if (slot == groups.size()) {
            slot = joined.size();
            joined.emplace_back();
        }
        joined[slot].groups.push_back(&groups[i]);
        joined[slot].box.add(groups[i].box());
    }
    if (!join_clusters_held_by_others(joined, budget))
        return rebuilt_at_once(rings);

    std::vector<PathData> out;
    for (Cluster& cluster : joined) {
        if (cluster.groups.size() == 1)
            cluster.groups.front()->append_to(out);
        else
            collect_rings(cluster.rebuilt_area(), out);
    }
    return out;
}

}  // namespace geometry
