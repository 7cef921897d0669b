/*
 * Finds which of a set of shapes meet a given one, first by extent in a GEOS tree and then exactly
 * with prepared predicates, and hands out or unites the shapes found. One position, given by add,
 * indexes parallel vectors throughout. The first query closes the index for adding. Each query
 * with candidates stamps them with a running use count, and at its end prepared and plain forms
 * are evicted by that stamp. A form that left memory comes back through resident_form, which the
 * calls for a form, a shape or a union all go through.
 */
#include "operations/shape/overlay_index.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "operations/shape/extent_clip.h"
#include "operations/shape/geos_scratch_file.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/spatial_reference.h"

using geometry::checked;
using geometry::checked_predicate;
using geometry::GeosGeometryPtr;
using geometry::GeosPreparedPtr;

namespace {

// Positions in `traits` count up from 0 and stay far below this value.
constexpr std::uint32_t no_shape = std::numeric_limits<std::uint32_t>::max();

// What a form holds in memory, about: its coordinates (x, y, z) and a
// little for each ring and polygon.
std::size_t bytes_of(GEOSContextHandle_t context, const GEOSGeometry* form)
{
    // GEOS reports a failed count as -1; the clamps below keep the cast to an unsigned type from
    // making a huge size of it.
    const int coordinates = GEOSGetNumCoordinates_r(context, form);
    const int parts = GEOSGetNumGeometries_r(context, form);
    // A single polygon of 100 coordinates counts as 24 * 100 + 128 = 2528 bytes.
    return 24 * static_cast<std::size_t>(std::max(coordinates, 0)) + 128 * static_cast<std::size_t>(std::max(parts, 1));
}

// The tree's items are the positions themselves, never dereferenced.
void* item_of(std::size_t position)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(position));
}

// The exact inverse of item_of, so the two have to change together.
std::size_t position_of(void* item)
{
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(item));
}

}  // namespace

// `forms`, `places`, `traits_by_position`, `prepared` and `last_used` run in parallel: add appends
// one entry to each for every shape, null and empty ones included. `traits` is apart and is
// reached through traits_by_position.
struct OverlayIndex::Impl {
    Impl(std::size_t form_budget, std::size_t max_prepared)
        : context(geometry::geos_context()), form_budget(form_budget), max_prepared(max_prepared)
    {
    }

    // Past max_prepared forms, those not used in the last half of that
    // many uses go.
    void drop_least_recently_used();
    // Past the budget, the forms not used since `first_use` go to the
    // scratch file, least recently used first, until half the budget is left.
    void keep_forms_within_budget(std::uint64_t first_use);
    // The form at `position`, read back from the scratch file when it went.
    const GEOSGeometry* resident_form(std::size_t position);
    // The position in `traits` of an empty geometry of the shape's type,
    // spatial reference and awareness, added when it is the first such.
    std::uint32_t traits_of(IGeometry* shape);

    GEOSContextHandle_t context;
    // Measured by bytes_of. A query may go past it while it runs, since eviction waits for its
    // end.
    std::size_t form_budget;
    std::size_t max_prepared;
    // Our geometry of a shape as well would double the index's memory.
    std::vector<GeosGeometryPtr> forms;
    // A size of 0 is taken to mean that the form has not been written yet.
    std::vector<GeosScratchFile::Place> places;
    // The sum of bytes_of over the forms in memory; prepared forms are not counted.
    std::size_t resident_bytes = 0;
    GeosScratchFile scratch;
    // Shapes of one layer share their traits: a few empty geometries.
    std::vector<IGeometryPtr> traits;
    // no_shape for a null or empty shape.
    std::vector<std::uint32_t> traits_by_position;
    // A prepared form refers to the plain form it was made from. Being declared after `forms`,
    // this vector is destroyed before it.
    std::vector<GeosPreparedPtr> prepared;
    // When each form was last used, on a count of uses.
    std::vector<std::uint64_t> last_used;
    // The first use gets number 1, so a last_used of 0 marks a form that no query has tested yet.
    std::uint64_t uses = 0;
    std::size_t prepared_count = 0;
    // Made by the first add; while it is null, query finds nothing.
    geometry::GeosTreePtr tree;
    // Set even by a query with a null shape. GEOS builds an STRtree at its first query and takes
    // no insertions afterwards.
    bool queried = false;
};

void OverlayIndex::Impl::drop_least_recently_used()
{
    if (prepared_count <= max_prepared)
        return;
    // Each use has its own number, so at most max_prepared / 2 forms can carry a later stamp. With
    // a limit of 512 and 2000 uses, forms last used at 1744 or before go. Every prepared form has
    // had at least one use, so `uses` exceeds max_prepared here and the subtraction cannot wrap.
    const std::uint64_t keep_after = uses - max_prepared / 2;
    for (std::size_t i = 0; i < prepared.size(); ++i)
        if (prepared[i] && last_used[i] <= keep_after) {
            prepared[i].reset();
            --prepared_count;
        }
}

void OverlayIndex::Impl::keep_forms_within_budget(std::uint64_t first_use)
{
    if (resident_bytes <= form_budget)
        return;
    // Forms stamped by the current query are left out, so the index can stay above its budget when
    // that query alone needs more.
    std::vector<std::size_t> idle;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (forms[i] && last_used[i] < first_use)
            idle.push_back(i);
    // Forms that were added but never tested have stamp 0 and go first.
    std::sort(idle.begin(), idle.end(), [this](std::size_t a, std::size_t b) { return last_used[a] < last_used[b]; });
    for (std::size_t position : idle) {
        // Stopping at half leaves room for later reads: with a budget of 4 MiB, eviction goes on
        // until 2 MiB or less remain, and the next queries need not evict again at once.
        if (resident_bytes <= form_budget / 2)
            break;
        // Forms do not change once added, so one that was read back keeps its place in the file
        // and is not written twice.
        if (places[position].size == 0)
            places[position] = scratch.write(forms[position].get());
        // The prepared form refers to the plain one and has to be gone before it.
        if (prepared[position]) {
            prepared[position].reset();
            --prepared_count;
        }
        // Measured while the form still exists; the minimum keeps the unsigned total from wrapping
        // below zero.
        resident_bytes -= std::min(resident_bytes, bytes_of(context, forms[position].get()));
        forms[position].reset();
    }
}

// Reading back evicts nothing, so pointers handed out before stay valid; the total may pass the
// budget until a later query trims it. A position out of range throws from `at`.
const GEOSGeometry* OverlayIndex::Impl::resident_form(std::size_t position)
{
    if (traits_by_position.at(position) == no_shape)
        return nullptr;
    if (!forms[position]) {
        forms[position] = scratch.read(places[position]);
        resident_bytes += bytes_of(context, forms[position].get());
    }
    return forms[position].get();
}

std::uint32_t OverlayIndex::Impl::traits_of(IGeometry* shape)
{
    geometry::GeometryBase& base = geometry::implementation_of(shape, L"shape");
    // Goes from the newest entry back, so a run of shapes with the same traits matches at the
    // first comparison.
    for (std::size_t i = traits.size(); i-- > 0;) {
        geometry::GeometryBase& kept = geometry::implementation_of(traits[i].get(), L"shape");
        // Spatial references are compared by identity: equal ones held as two objects cost a
        // second entry but never mix up traits.
        if (kept.GeometryType() == base.GeometryType() &&
            kept.SpatialReference().get() == base.SpatialReference().get() && kept.ZAware() == base.ZAware() &&
            kept.MAware() == base.MAware())
            return static_cast<std::uint32_t>(i);
    }
    // An empty geometry is kept instead of `shape` itself, so that its coordinates are not held in
    // memory.
    IGeometryPtr kept = create_geometry(shape->GeometryType());
    geometry::implementation_of(kept.get(), L"shape").copy_traits_from(base);
    traits.push_back(std::move(kept));
    return static_cast<std::uint32_t>(traits.size() - 1);
}

OverlayIndex::OverlayIndex(std::size_t form_budget, std::size_t max_prepared)
    : impl_(std::make_unique<Impl>(form_budget, max_prepared))
{
}

OverlayIndex::~OverlayIndex() = default;

std::size_t OverlayIndex::add(IGeometryPtr shape)
{
    Impl& s = *impl_;
    if (s.queried)
        throw std::logic_error("OverlayIndex::add after the first query");
    if (!s.tree) {
        s.tree.reset(GEOSSTRtree_create_r(s.context, 10));
        if (!s.tree)
            geometry::raise_geos_failure("STRtree");
    }
    // A null or empty shape takes a position too but stays out of the tree, so positions match the
    // order of the add calls.
    const std::size_t position = s.forms.size();
    GeosGeometryPtr kept;
    GeosScratchFile::Place place;
    std::uint32_t traits = no_shape;
    if (shape && !shape->IsEmpty()) {
        traits = s.traits_of(shape.get());
        const GEOSGeometry* form = geometry::implementation_of(shape.get(), L"shape").geos();
        // The tree keeps the extent, not the form.
        GEOSSTRtree_insert_r(s.context, s.tree.get(), form, item_of(position));
        const std::size_t bytes = bytes_of(s.context, form);
        // Nothing is evicted here; what does not fit goes straight to the file. With a budget of
        // 10000 and 9000 in use, a form of 2528 bytes is written out, while a later one of 728 is
        // still kept.
        if (s.resident_bytes + bytes <= s.form_budget) {
            kept = checked(GEOSGeom_clone_r(s.context, form), "Clone");
            s.resident_bytes += bytes;
        } else {
            place = s.scratch.write(form);
        }
    }
    s.forms.push_back(std::move(kept));
    s.places.push_back(place);
    s.traits_by_position.push_back(traits);
    s.prepared.emplace_back();
    s.last_used.push_back(0);
    return position;
}

std::size_t OverlayIndex::size() const noexcept
{
    return impl_->forms.size();
}

const GEOSGeom_t* OverlayIndex::form(std::size_t position)
{
    return impl_->resident_form(position);
}

// Answered from the traits alone, without reading a form back.
esriGeometryType OverlayIndex::type(std::size_t position) const
{
    const std::uint32_t traits = impl_->traits_by_position.at(position);
    return traits == no_shape ? esriGeometryNull : impl_->traits[traits]->GeometryType();
}

IGeometryPtr OverlayIndex::shape(std::size_t position)
{
    const GEOSGeom_t* kept = form(position);
    if (!kept)
        return nullptr;
    IGeometry* traits = impl_->traits[impl_->traits_by_position[position]].get();
    return geometry::geometry_from_geos(kept, traits->GeometryType(), geometry::implementation_of(traits, L"shape"));
}

std::vector<OverlayIndex::Hit> OverlayIndex::query(IGeometry* shape)
{
    Impl& s = *impl_;
    std::vector<Hit> hits;
    s.queried = true;
    if (!shape || shape->IsEmpty() || !s.tree)
        return hits;
    const GEOSGeometry* form = geometry::implementation_of(shape, L"shape").geos();

    std::vector<std::size_t> candidates;
    GEOSSTRtree_query_r(
        s.context, s.tree.get(), form,
        [](void* item, void* found) { static_cast<std::vector<std::size_t>*>(found)->push_back(position_of(item)); },
        &candidates);
    // The tree gives candidates in an order of its own; sorting gives the hits their ascending
    // order, and with it the first hit, whose traits union_of uses.
    std::sort(candidates.begin(), candidates.end());

    // The stamp the first candidate will get. After 40 uses, this query stamps 41, 42 and so on,
    // and only forms with a stamp below 41 may leave memory at its end.
    const std::uint64_t first_use = s.uses + 1;
    for (std::size_t position : candidates) {
        GeosPreparedPtr& prepared = s.prepared[position];
        if (!prepared) {
            prepared.reset(GEOSPrepare_r(s.context, s.resident_form(position)));
            if (!prepared)
                geometry::raise_geos_failure("Prepare");
            ++s.prepared_count;
        }
        // A candidate counts as used even when the exact test then rejects it, since its prepared
        // form was needed for that test.
        s.last_used[position] = ++s.uses;
        if (!checked_predicate(GEOSPreparedIntersects_r(s.context, prepared.get(), form), "Intersects"))
            continue;
        // Asked only of shapes that intersect, as containing implies it. GEOS does not count a
        // shape lying wholly on the boundary as contained.
        const bool contains = checked_predicate(GEOSPreparedContains_r(s.context, prepared.get(), form), "Contains");
        hits.push_back({position, contains});
    }
    // Eviction comes after the loop, so no form goes while candidates are still being tested. Hits
    // hold positions, not pointers, and stay usable afterwards.
    s.drop_least_recently_used();
    s.keep_forms_within_budget(first_use);
    return hits;
}

GeosGeometryPtr OverlayIndex::united_form(const std::vector<Hit>& hits, const GEOSGeom_t* near)
{
    if (hits.empty())
        throw std::logic_error("OverlayIndex::united_form without hits");
    // A single hit is copied whole, even when `near` is given.
    if (hits.size() == 1)
        return checked(GEOSGeom_clone_r(impl_->context, form(hits.front().position)), "Clone");
    const ClipBox box = near ? grown_extent(impl_->context, near) : ClipBox{};
    std::vector<GeosGeometryPtr> members;
    members.reserve(hits.size());
    for (const Hit& hit : hits)
        members.push_back(near ? clipped(impl_->context, form(hit.position), box)
                               : checked(GEOSGeom_clone_r(impl_->context, form(hit.position)), "Clone"));
    // One unary union over the collection dissolves all members together instead of adding them
    // one after another.
    const GeosGeometryPtr collection = geometry::geos_collection(GEOS_GEOMETRYCOLLECTION, std::move(members));
    return checked(GEOSUnaryUnion_r(impl_->context, collection.get()), "Union");
}

IGeometryPtr OverlayIndex::union_of(const std::vector<Hit>& hits)
{
    // With no hits this is passed over and united_form throws, before the first hit is read for
    // its traits.
    if (hits.size() == 1)
        return shape(hits.front().position);
    const GeosGeometryPtr united = united_form(hits);
    IGeometry* first = impl_->traits[impl_->traits_by_position[hits.front().position]].get();
    return geometry::geometry_from_geos(united.get(), first->GeometryType(),
                                        geometry::implementation_of(first, L"shape"));
}
