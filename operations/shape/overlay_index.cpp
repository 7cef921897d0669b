#include "operations/shape/overlay_index.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/spatial_reference.h"

using geometry::checked;
using geometry::checked_predicate;
using geometry::GeosGeometryPtr;
using geometry::GeosPreparedPtr;

struct OverlayIndex::Impl {
    struct TreeDeleter {
        GEOSContextHandle_t context;
        void operator()(GEOSSTRtree* tree) const noexcept { GEOSSTRtree_destroy_r(context, tree); }
    };

    explicit Impl(std::size_t max_prepared) : context(geometry::geos_context()), max_prepared(max_prepared) {}

    void build();
    // Past max_prepared forms, those not used in the last half of that
    // many uses go.
    void drop_least_recently_used();
    // The position in `traits` of an empty geometry of the shape's type,
    // spatial reference and awareness, added when it is the first such.
    std::uint32_t traits_of(IGeometry* shape);

    GEOSContextHandle_t context;
    std::size_t max_prepared;
    // Our geometry of a shape as well would double the index's memory.
    std::vector<GeosGeometryPtr> forms;
    // Shapes of one layer share their traits: a few empty geometries.
    std::vector<IGeometryPtr> traits;
    std::vector<std::uint32_t> traits_by_position;
    std::vector<GeosPreparedPtr> prepared;
    // When each prepared form was last used, on a count of uses.
    std::vector<std::uint64_t> last_used;
    std::uint64_t uses = 0;
    std::size_t prepared_count = 0;
    std::vector<std::size_t> positions;
    std::unique_ptr<GEOSSTRtree, TreeDeleter> tree;
};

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

std::uint32_t OverlayIndex::Impl::traits_of(IGeometry* shape)
{
    geometry::GeometryBase& base = geometry::implementation_of(shape, L"shape");
    for (std::size_t i = traits.size(); i-- > 0;) {
        geometry::GeometryBase& kept = geometry::implementation_of(traits[i].get(), L"shape");
        if (kept.GeometryType() == base.GeometryType() && kept.SpatialReference().get() == base.SpatialReference().get() &&
            kept.ZAware() == base.ZAware() && kept.MAware() == base.MAware())
            return static_cast<std::uint32_t>(i);
    }
    IGeometryPtr kept = create_geometry(shape->GeometryType());
    geometry::implementation_of(kept.get(), L"shape").copy_traits_from(base);
    traits.push_back(std::move(kept));
    return static_cast<std::uint32_t>(traits.size() - 1);
}

void OverlayIndex::Impl::build()
{
    tree.reset(GEOSSTRtree_create_r(context, 10));
    if (!tree)
        geometry::raise_geos_failure("STRtree");
    tree.get_deleter().context = context;
    positions.resize(forms.size());
    prepared.resize(forms.size());
    last_used.resize(forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        positions[i] = i;
        if (forms[i])
            GEOSSTRtree_insert_r(context, tree.get(), forms[i].get(), &positions[i]);
    }
}

OverlayIndex::OverlayIndex(std::size_t max_prepared) : impl_(std::make_unique<Impl>(max_prepared)) {}

OverlayIndex::~OverlayIndex() = default;

std::size_t OverlayIndex::add(IGeometryPtr shape)
{
    if (impl_->tree)
        throw std::logic_error("OverlayIndex::add after the first query");
    GeosGeometryPtr form;
    std::uint32_t traits = 0;
    if (shape && !shape->IsEmpty()) {
        traits = impl_->traits_of(shape.get());
        form = checked(
            GEOSGeom_clone_r(impl_->context, geometry::implementation_of(shape.get(), L"shape").geos()), "Clone");
    }
    impl_->forms.push_back(std::move(form));
    impl_->traits_by_position.push_back(traits);
    return impl_->forms.size() - 1;
}

std::size_t OverlayIndex::size() const noexcept
{
    return impl_->forms.size();
}

const GEOSGeom_t* OverlayIndex::form(std::size_t position) const
{
    return impl_->forms.at(position).get();
}

esriGeometryType OverlayIndex::type(std::size_t position) const
{
    if (!form(position))
        return esriGeometryNull;
    return impl_->traits[impl_->traits_by_position[position]]->GeometryType();
}

IGeometryPtr OverlayIndex::shape(std::size_t position) const
{
    const GEOSGeom_t* kept = form(position);
    if (!kept)
        return nullptr;
    IGeometry* traits = impl_->traits[impl_->traits_by_position[position]].get();
    return geometry::geometry_from_geos(kept, traits->GeometryType(), geometry::implementation_of(traits, L"shape"));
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
            prepared.reset(GEOSPrepare_r(impl_->context, impl_->forms[position].get()));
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
    if (hits.size() == 1)
        return shape(hits.front().position);
    std::vector<GeosGeometryPtr> owned;
    std::vector<GEOSGeometry*> members;
    for (const Hit& hit : hits) {
        owned.push_back(checked(GEOSGeom_clone_r(impl_->context, form(hit.position)), "Clone"));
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
    IGeometry* first = impl_->traits[impl_->traits_by_position[hits.front().position]].get();
    return geometry::geometry_from_geos(united.get(), first->GeometryType(),
                                        geometry::implementation_of(first, L"shape"));
}
