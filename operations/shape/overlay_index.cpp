#include "operations/shape/overlay_index.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/geos_context.h"

using geometry::checked;
using geometry::checked_predicate;
using geometry::GeosGeometryPtr;
using geometry::GeosPreparedPtr;

struct OverlayIndex::Impl {
    struct TreeDeleter {
        GEOSContextHandle_t context;
        void operator()(GEOSSTRtree* tree) const noexcept { GEOSSTRtree_destroy_r(context, tree); }
    };

    Impl() : context(geometry::geos_context()) {}

    void build();
    // Past max_prepared forms, those not used in the last half of that
    // many uses go.
    void drop_least_recently_used();

    GEOSContextHandle_t context;
    std::vector<IGeometryPtr> shapes;
    // The shapes' own cached GEOS forms (kept while the shapes do not
    // change): a copy beside them would double the index's memory.
    std::vector<const GEOSGeometry*> forms;
    std::vector<GeosPreparedPtr> prepared;
    // When each prepared form was last used, on a count of uses.
    std::vector<std::uint64_t> last_used;
    std::uint64_t uses = 0;
    std::size_t prepared_count = 0;
    std::vector<std::size_t> positions;
    std::unique_ptr<GEOSSTRtree, TreeDeleter> tree;
};

namespace {

// Each holds its shape's segments again, indexed: kept for every shape hit,
// they outgrew the shapes themselves.
constexpr std::size_t max_prepared = 2048;

}  // namespace

void OverlayIndex::Impl::drop_least_recently_used()
{
    if (prepared_count <= max_prepared)
        return;
    const std::uint64_t keep_after = uses - max_prepared / 2;
    for (std::size_t i = 0; i < prepared.size(); ++i)
        if (prepared[i] && last_used[i] <= keep_after) {
            prepared[i].reset();
            --prepared_count;
        }
}

void OverlayIndex::Impl::build()
{
    tree.reset(GEOSSTRtree_create_r(context, 10));
    if (!tree)
        geometry::raise_geos_failure("STRtree");
    tree.get_deleter().context = context;
    positions.resize(shapes.size());
    prepared.resize(shapes.size());
    last_used.resize(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        positions[i] = i;
        if (forms[i])
            GEOSSTRtree_insert_r(context, tree.get(), forms[i], &positions[i]);
    }
}

OverlayIndex::OverlayIndex() : impl_(std::make_unique<Impl>()) {}

OverlayIndex::~OverlayIndex() = default;

std::size_t OverlayIndex::add(IGeometryPtr shape)
{
    if (impl_->tree)
        throw std::logic_error("OverlayIndex::add after the first query");
    const GEOSGeometry* form = nullptr;
    if (shape && !shape->IsEmpty())
        form = geometry::implementation_of(shape.get(), L"shape").geos();
    impl_->shapes.push_back(std::move(shape));
    impl_->forms.push_back(form);
    return impl_->shapes.size() - 1;
}

std::size_t OverlayIndex::size() const noexcept
{
    return impl_->shapes.size();
}

const IGeometryPtr& OverlayIndex::shape(std::size_t position) const
{
    return impl_->shapes.at(position);
}

std::vector<OverlayIndex::Hit> OverlayIndex::query(IGeometry* shape)
{
    std::vector<Hit> hits;
    if (!shape || shape->IsEmpty())
        return hits;
    if (!impl_->tree)
        impl_->build();
    const GEOSGeometry* form = geometry::implementation_of(shape, L"shape").geos();

    std::vector<std::size_t> candidates;
    GEOSSTRtree_query_r(
        impl_->context, impl_->tree.get(), form,
        [](void* item, void* found) {
            static_cast<std::vector<std::size_t>*>(found)->push_back(*static_cast<std::size_t*>(item));
        },
        &candidates);
    std::sort(candidates.begin(), candidates.end());

    for (std::size_t position : candidates) {
        GeosPreparedPtr& prepared = impl_->prepared[position];
        if (!prepared) {
            prepared.reset(GEOSPrepare_r(impl_->context, impl_->forms[position]));
            if (!prepared)
                geometry::raise_geos_failure("Prepare");
            ++impl_->prepared_count;
        }
        impl_->last_used[position] = ++impl_->uses;
        if (!checked_predicate(GEOSPreparedIntersects_r(impl_->context, prepared.get(), form), "Intersects"))
            continue;
        const bool contains =
            checked_predicate(GEOSPreparedContains_r(impl_->context, prepared.get(), form), "Contains");
        hits.push_back({position, contains});
    }
    impl_->drop_least_recently_used();
    return hits;
}

IGeometryPtr OverlayIndex::union_of(const std::vector<Hit>& hits)
{
    if (hits.empty())
        throw std::logic_error("OverlayIndex::union_of without hits");
    const IGeometryPtr& first = shape(hits.front().position);
    if (hits.size() == 1)
        return first;
    std::vector<GeosGeometryPtr> owned;
    std::vector<GEOSGeometry*> members;
    for (const Hit& hit : hits) {
        owned.push_back(checked(GEOSGeom_clone_r(impl_->context, impl_->forms.at(hit.position)), "Clone"));
        members.push_back(owned.back().get());
    }
    GEOSGeometry* made = GEOSGeom_createCollection_r(impl_->context, GEOS_GEOMETRYCOLLECTION, members.data(),
                                                     static_cast<unsigned>(members.size()));
    if (!made)
        geometry::raise_geos_failure("Union");
    // The collection owns its members now.
    for (GeosGeometryPtr& member : owned)
        member.release();
    GeosGeometryPtr collection(made);
    GeosGeometryPtr united = checked(GEOSUnaryUnion_r(impl_->context, collection.get()), "Union");
    return geometry::geometry_from_geos(united.get(), first->GeometryType(),
                                        geometry::implementation_of(first.get(), L"shape"));
}
