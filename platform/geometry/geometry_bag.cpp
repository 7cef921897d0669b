/*
 * Answers each geometry question for a collection by asking its members in order and combining
 * what they say: the highest dimension, the joined bounds, the summed versions. Members are shared
 * with whoever added them and may change without the bag being told, which is why the version has
 * to be worked out from them each time. AddGeometry checks each member on entry, and the later
 * calls of implementation_of build on that.
 */
#include "platform/geometry/geometry_bag.h"

#include <algorithm>

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_conversion.h"

using geometry::implementation_of;

// The virtual bases are named because the most derived class initializes them. Members are cloned
// rather than shared, so a change to a member of one bag does not reach the other.
GeometryBag::GeometryBag(const GeometryBag& other)
    : IUnknown(), IGeometry(), IClone(), IZAware(), IMAware(), Object(other), GeometryBase(other)
{
    for (const IGeometryPtr& member : other.members_) {
        IClonePtr copy = IClonePtr(member)->Clone();
        members_.push_back(IGeometryPtr(copy));
    }
}

// Relies on the enumerators rising with the dimension. A bag without members has
// esriGeometryNoDimension.
esriGeometryDimension GeometryBag::Dimension()
{
    esriGeometryDimension highest = esriGeometryNoDimension;
    for (const IGeometryPtr& member : members_)
        highest = std::max(highest, member->Dimension());
    return highest;
}

bool GeometryBag::IsEmpty()
{
    // True for no members at all, and also for a bag that holds nothing but empty geometries.
    return std::all_of(members_.begin(), members_.end(), [](const IGeometryPtr& m) { return m->IsEmpty(); });
}

void GeometryBag::SetEmpty()
{
    members_.clear();
    modified();
}

bool GeometryBag::IsEqual(IClone* other)
{
    auto* that = dynamic_cast<GeometryBag*>(other);
    if (!that || !same_traits(*that) || that->members_.size() != members_.size())
        return false;
    // Members are compared place by place, so the same geometries in another order are not equal.
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (!IClonePtr(members_[i])->IsEqual(IClonePtr(that->members_[i])))
            return false;
    return true;
}

IGeometryPtr GeometryBag::Geometry(long index)
{
    if (index < 0 || index >= GeometryCount())
        geometry::raise(E_INVALIDARG, L"The member index is out of range.");
    return members_[index];
}

void GeometryBag::AddGeometry(IGeometry* member)
{
    // Called only for its checks: a null geometry or one of another library raises here, before
    // the bag has changed.
    implementation_of(member, L"member geometry");
    members_.push_back(member);
    modified();
}

geometry::Bounds GeometryBag::bounds()
{
    geometry::Bounds result;
    for (const IGeometryPtr& member : members_)
        result.add(implementation_of(member, L"member").bounds());
    return result;
}

void GeometryBag::visit_vertices(const std::function<void(std::span<geometry::Vertex>)>& visit)
{
    for (const IGeometryPtr& member : members_)
        implementation_of(member, L"member").visit_vertices(visit);
}

void GeometryBag::straighten()
{
    for (const IGeometryPtr& member : members_)
        implementation_of(member, L"member").straighten();
}

bool GeometryBag::has_curves()
{
    return std::any_of(members_.begin(), members_.end(),
                       [](const IGeometryPtr& m) { return implementation_of(m, L"member").has_curves(); });
}

std::uint64_t GeometryBag::version()
{
    std::uint64_t total = GeometryBase::version();
    // A bag at 3 with members at 1 and 2 gives 6; a change to one member makes it 7, and geos()
    // then rebuilds the bag's form.
    for (const IGeometryPtr& member : members_)
        total += implementation_of(member, L"member").version();
    return total;
}

geometry::GeosGeometryPtr GeometryBag::make_geos()
{
    std::vector<geometry::GeosGeometryPtr> parts;
    // The collection takes over its parts, while each member goes on owning its kept form, so
    // clones are handed in.
    for (const IGeometryPtr& member : members_)
        parts.push_back(geometry::checked(
            GEOSGeom_clone_r(geometry::geos_context(), implementation_of(member, L"member").geos()), "Bag"));
    return geometry::geos_collection(GEOS_GEOMETRYCOLLECTION, std::move(parts));
}
