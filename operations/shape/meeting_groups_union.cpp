/*
 * Unites polygons group by group, so that only one group's shapes need to be in memory at a time.
 * add() writes each polygon to a scratch file and keeps its extent; the first next_part() joins
 * polygons whose extents meet into groups, and the groups are then read, united and handed out one
 * after another. Polygons of different groups cannot touch, so their unions need no further
 * joining. All calls of add() must come before the first next_part(), which fixes the groups and
 * drops the extents.
 */
#include "operations/shape/meeting_groups_union.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "operations/shape/geos_scratch_file.h"
#include "platform/geometry/geos_context.h"

namespace utils {
namespace {

using geometry::checked;
using geometry::GeosGeometryPtr;

struct Groups {
    explicit Groups(std::size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), std::size_t{0}); }

    std::size_t root(std::size_t i)
    {
        while (parent[i] != i) {
            // Halves the path on the way up, which keeps later searches short. With parents 0 to
            // 1, 1 to 2 and 2 to 3, root(0) points 0 at 2, goes on from 2 and returns 3.
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }
    void join(std::size_t a, std::size_t b) { parent[root(a)] = root(b); }

    std::vector<std::size_t> parent;
};

// A collection owning `members`, which are released into it.
GeosGeometryPtr collect(GEOSContextHandle_t context, int type, std::vector<GeosGeometryPtr>& members)
{
    std::vector<GEOSGeometry*> raw;
    raw.reserve(members.size());
    for (const GeosGeometryPtr& member : members)
        raw.push_back(member.get());
    GEOSGeometry* made = GEOSGeom_createCollection_r(context, type, raw.data(), static_cast<unsigned>(raw.size()));
    if (!made)
        geometry::raise_geos_failure("Union");
    // The collection owns the members from here on, so the handles let go of them; otherwise both
    // would free the same geometry.
    for (GeosGeometryPtr& member : members)
        member.release();
    members.clear();
    return GeosGeometryPtr(made);
}

struct Box {
    double xmin, ymin, xmax, ymax;
};

Box box_of(GEOSContextHandle_t context, const GEOSGeometry* polygon)
{
    Box box{};
    if (!GEOSGeom_getXMin_r(context, polygon, &box.xmin) || !GEOSGeom_getYMin_r(context, polygon, &box.ymin) ||
        !GEOSGeom_getXMax_r(context, polygon, &box.xmax) || !GEOSGeom_getYMax_r(context, polygon, &box.ymax))
        geometry::raise_geos_failure("Extent");
    return box;
}

// A line across the box, whose extent the tree takes (and copies) for it.
GeosGeometryPtr diagonal(GEOSContextHandle_t context, const Box& box)
{
    GEOSCoordSequence* corners = GEOSCoordSeq_create_r(context, 2, 2);
    if (!corners || !GEOSCoordSeq_setXY_r(context, corners, 0, box.xmin, box.ymin) ||
        !GEOSCoordSeq_setXY_r(context, corners, 1, box.xmax, box.ymax)) {
        // Nothing owns the sequence until the line string takes it, so a failure before that has
        // to free it here.
        if (corners)
            GEOSCoordSeq_destroy_r(context, corners);
        geometry::raise_geos_failure("Extent");
    }
    return checked(GEOSGeom_createLineString_r(context, corners), "Extent");
}

// Groups of polygons whose extents meet, touching included.
Groups meeting_groups(GEOSContextHandle_t context, const std::vector<Box>& boxes)
{
    const geometry::GeosTreePtr tree(GEOSSTRtree_create_r(context, 10));
    if (!tree)
        geometry::raise_geos_failure("STRtree");
    // The tree holds pointers to these elements, so the vector gets its full size first and must
    // not grow while the tree is in use.
    std::vector<std::size_t> positions(boxes.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    for (std::size_t i = 0; i < boxes.size(); ++i)
        GEOSSTRtree_insert_r(context, tree.get(), diagonal(context, boxes[i]).get(), &positions[i]);
    Groups groups(boxes.size());
    struct Query {
        Groups* groups;
        std::size_t position;
    } query{&groups, 0};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        query.position = i;
        // Groups form through chains: with x ranges 0 to 1, 1 to 2 and 2 to 3 at the same height,
        // the second box meets both others, so all three share a group though the first and last
        // are apart. Each box also finds itself, which changes nothing.
        GEOSSTRtree_query_r(
            context, tree.get(), diagonal(context, boxes[i]).get(),
            [](void* item, void* data) {
                auto* q = static_cast<Query*>(data);
                q->groups->join(*static_cast<std::size_t*>(item), q->position);
            },
            &query);
    }
    return groups;
}

// The parts of one group's union as the union of every group gives them:
// its polygons, none empty, in order.
void add_parts_of(GEOSContextHandle_t context, GeosGeometryPtr united, std::vector<GeosGeometryPtr>& parts)
{
    if (GEOSGeomTypeId_r(context, united.get()) == GEOS_POLYGON) {
        if (GEOSisEmpty_r(context, united.get()) != 1)
            parts.push_back(std::move(united));
        return;
    }
    // The pieces belong to `united`, so those kept are cloned; lines and points in the result are
    // left out.
    for (int k = 0, count = GEOSGetNumGeometries_r(context, united.get()); k < count; ++k) {
        const GEOSGeometry* piece = GEOSGetGeometryN_r(context, united.get(), k);
        if (GEOSGeomTypeId_r(context, piece) == GEOS_POLYGON && GEOSisEmpty_r(context, piece) != 1)
            parts.push_back(checked(GEOSGeom_clone_r(context, piece), "Clone"));
    }
}

GeosGeometryPtr union_of_collected(GEOSContextHandle_t context, std::vector<GeosGeometryPtr>& polygons)
{
    GeosGeometryPtr collection = collect(context, GEOS_GEOMETRYCOLLECTION, polygons);
    return checked(GEOSUnaryUnion_r(context, collection.get()), "Union");
}

}  // namespace

struct SpooledMeetingGroupsUnion::Impl {
    void group();
    void unite_next_group();

    GEOSContextHandle_t context = geometry::geos_context();
    GeosScratchFile scratch;
    std::vector<GeosScratchFile::Place> places;
    // Until grouped.
    std::vector<Box> boxes;
    bool grouped = false;
    bool one_group = false;
    // Each polygon's group, and the polygons by group in ascending group
    // then position: the order in which the union of every group takes them.
    std::vector<std::size_t> roots;
    std::vector<std::size_t> order;
    std::size_t next = 0;
    // The parts of the group united last that are not taken yet, last first.
    std::vector<GeosGeometryPtr> waiting;
};

void SpooledMeetingGroupsUnion::Impl::group()
{
    grouped = true;
    Groups groups = meeting_groups(context, boxes);
    boxes = {};
    roots.resize(places.size());
    std::size_t group_count = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        roots[i] = groups.root(i);
        group_count += roots[i] == i ? 1 : 0;
    }
    groups = Groups(0);
    one_group = group_count == 1;
    order.resize(places.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable so that positions stay ascending within a group: roots {2, 1, 2, 1} give
    // the order {1, 3, 0, 2}.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return roots[a] < roots[b]; });
}

void SpooledMeetingGroupsUnion::Impl::unite_next_group()
{
    const std::size_t root = roots[order[next]];
    std::vector<GeosGeometryPtr> members;
    for (; next < order.size() && roots[order[next]] == root; ++next)
        members.push_back(scratch.read(places[order[next]]));
    std::vector<GeosGeometryPtr> parts;
    // A single group is handed out as the engine returns it, even with several polygons in it or
    // empty; with more groups each union is split into its polygons.
    if (one_group)
        parts.push_back(union_of_collected(context, members));
    else if (members.size() == 1)
        add_parts_of(context, std::move(members.front()), parts);
    else
        add_parts_of(context, union_of_collected(context, members), parts);
    // Stored in reverse, so that next_part() can take from the back and still give the parts in
    // order.
    waiting.assign(std::make_move_iterator(parts.rbegin()), std::make_move_iterator(parts.rend()));
}

SpooledMeetingGroupsUnion::SpooledMeetingGroupsUnion() : impl_(std::make_unique<Impl>()) {}

SpooledMeetingGroupsUnion::~SpooledMeetingGroupsUnion() = default;

void SpooledMeetingGroupsUnion::add(const GEOSGeom_t* polygon)
{
    Impl& s = *impl_;
    s.boxes.push_back(box_of(s.context, polygon));
    s.places.push_back(s.scratch.write(polygon));
}

bool SpooledMeetingGroupsUnion::empty() const noexcept
{
    return impl_->places.empty();
}

GeosGeometryPtr SpooledMeetingGroupsUnion::next_part()
{
    Impl& s = *impl_;
    if (!s.grouped)
        s.group();
    // A group whose union is empty leaves no parts, so the search goes on until a group gives one
    // or the groups run out.
    while (s.waiting.empty()) {
        if (s.next >= s.order.size())
            return nullptr;
        s.unite_next_group();
    }
    GeosGeometryPtr part = std::move(s.waiting.back());
    s.waiting.pop_back();
    return part;
}

}  // namespace utils
