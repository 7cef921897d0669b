#include "operations/shape/meeting_groups_union.h"

#include <memory>
#include <numeric>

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
    for (GeosGeometryPtr& member : members)
        member.release();
    members.clear();
    return GeosGeometryPtr(made);
}

// Groups of polygons whose extents meet, touching included.
Groups meeting_groups(GEOSContextHandle_t context, const std::vector<GeosGeometryPtr>& polygons)
{
    struct TreeDeleter {
        GEOSContextHandle_t context;
        void operator()(GEOSSTRtree* tree) const noexcept { GEOSSTRtree_destroy_r(context, tree); }
    };
    std::unique_ptr<GEOSSTRtree, TreeDeleter> tree(GEOSSTRtree_create_r(context, 10), TreeDeleter{context});
    if (!tree)
        geometry::raise_geos_failure("STRtree");
    std::vector<std::size_t> positions(polygons.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    for (std::size_t i = 0; i < polygons.size(); ++i)
        GEOSSTRtree_insert_r(context, tree.get(), polygons[i].get(), &positions[i]);
    Groups groups(polygons.size());
    struct Query {
        Groups* groups;
        std::size_t position;
    } query{&groups, 0};
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        query.position = i;
        GEOSSTRtree_query_r(
            context, tree.get(), polygons[i].get(),
            [](void* item, void* data) {
                auto* q = static_cast<Query*>(data);
                q->groups->join(*static_cast<std::size_t*>(item), q->position);
            },
            &query);
    }
    return groups;
}

}  // namespace

namespace {

// The united groups in order; `one_group` when every polygon met another
// and the only part is their overlay as GEOS made it.
struct UnitedParts {
    std::vector<GeosGeometryPtr> parts;
    bool one_group = false;
};

UnitedParts united_parts(std::vector<GeosGeometryPtr> polygons)
{
    UnitedParts united_groups;
    const GEOSContextHandle_t context = geometry::geos_context();
    Groups groups = meeting_groups(context, polygons);
    std::vector<std::vector<std::size_t>> members(polygons.size());
    std::size_t group_count = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        std::vector<std::size_t>& group = members[groups.root(i)];
        group_count += group.empty() ? 1 : 0;
        group.push_back(i);
    }
    if (group_count == 1) {
        GeosGeometryPtr all = collect(context, GEOS_GEOMETRYCOLLECTION, polygons);
        united_groups.parts.push_back(checked(GEOSUnaryUnion_r(context, all.get()), "Union"));
        united_groups.one_group = true;
        return united_groups;
    }
    std::vector<GeosGeometryPtr>& parts = united_groups.parts;
    for (const std::vector<std::size_t>& group : members) {
        if (group.empty())
            continue;
        GeosGeometryPtr united;
        if (group.size() == 1) {
            united = std::move(polygons[group.front()]);
        } else {
            std::vector<GeosGeometryPtr> meeting;
            for (std::size_t i : group)
                meeting.push_back(std::move(polygons[i]));
            GeosGeometryPtr collection = collect(context, GEOS_GEOMETRYCOLLECTION, meeting);
            united = checked(GEOSUnaryUnion_r(context, collection.get()), "Union");
        }
        if (GEOSGeomTypeId_r(context, united.get()) == GEOS_POLYGON) {
            if (GEOSisEmpty_r(context, united.get()) != 1)
                parts.push_back(std::move(united));
            continue;
        }
        for (int k = 0, count = GEOSGetNumGeometries_r(context, united.get()); k < count; ++k) {
            const GEOSGeometry* piece = GEOSGetGeometryN_r(context, united.get(), k);
            if (GEOSGeomTypeId_r(context, piece) == GEOS_POLYGON && GEOSisEmpty_r(context, piece) != 1)
                parts.push_back(checked(GEOSGeom_clone_r(context, piece), "Clone"));
        }
    }
    return united_groups;
}

}  // namespace

GeosGeometryPtr union_of_meeting_groups(std::vector<GeosGeometryPtr> polygons)
{
    if (polygons.empty())
        return nullptr;
    UnitedParts united = united_parts(std::move(polygons));
    if (united.one_group)
        return std::move(united.parts.front());
    return collect(geometry::geos_context(), GEOS_MULTIPOLYGON, united.parts);
}

std::vector<GeosGeometryPtr> union_parts_of_meeting_groups(std::vector<GeosGeometryPtr> polygons)
{
    if (polygons.empty())
        return {};
    return united_parts(std::move(polygons)).parts;
}

}  // namespace utils
