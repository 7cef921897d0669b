/*
 * Treats a list of elements as one element by asking or moving each member in turn. The group
 * keeps no shape of its own: Geometry works out the box around the members on every call, and the
 * bounds and outline queries start from that result, so they follow any change to a member. Saving
 * and loading pass the members through ElementList under the group's own record key.
 */
#include "platform/carto/group_element.h"

#include "platform/carto/persist_object.h"
#include "platform/carto/new_geometry.h"
#include "platform/geometry/interfaces.h"

namespace carto {

namespace {
const PersistClassRegistrar<GroupElement> registrar(CLSID_GroupElement, L"GroupElement");
}

void GroupElement::AddElement(IElement* element)
{
    // Both sides are compared as IUnknown because one object may have a different pointer for each
    // interface; only IUnknown identifies it.
    if (element && IUnknownPtr(element) == IUnknownPtr(static_cast<IGroupElement*>(this)))
        _com_issue_errorex(E_INVALIDARG, L"A group cannot hold itself.");
    members_.add(element);
}

// Members without a shape or with an empty one are skipped, and null comes back when none is left.
// Boxes (0,0)-(2,2) and (5,1)-(6,4) give (0,0)-(6,4).
IGeometryPtr GroupElement::Geometry()
{
    IEnvelopePtr bounds(new_geometry(esriGeometryEnvelope));
    bool first = true;
    for (const auto& member : members_.elements()) {
        auto shape = member->Geometry();
        if (!shape || shape->IsEmpty())
            continue;
        auto envelope = shape->Envelope();
        // The first box is copied by its coordinates into the new envelope, so the later Union
        // calls change the group's envelope and not a member's. The spatial reference also comes
        // from this first member.
        if (first) {
            double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
            envelope->QueryCoords(&xmin, &ymin, &xmax, &ymax);
            bounds->PutCoords(xmin, ymin, xmax, ymax);
            bounds->put_SpatialReference(shape->SpatialReference());
            first = false;
        } else {
            bounds->Union(envelope);
        }
    }
    return first ? nullptr : IGeometryPtr(bounds);
}

void GroupElement::put_Geometry(IGeometry*)
{
    _com_issue_errorex(E_INVALIDARG, L"A group's shape follows its members; move the group instead.");
}

IGeometryPtr GroupElement::accept_geometry(IGeometry* geometry)
{
    return IGeometryPtr(geometry);
}

void GroupElement::QueryBounds(IDisplay*, IEnvelope* bounds)
{
    query_bounds(Geometry(), bounds);
}

void GroupElement::QueryOutline(IDisplay*, IPolygon* outline)
{
    if (!outline)
        _com_issue_errorex(E_POINTER, L"The outline needs a polygon to fill.");
    outline_of(Geometry(), outline);
}

bool GroupElement::HitTest(double x, double y, double tolerance)
{
    for (const auto& member : members_.elements()) {
        if (member->HitTest(x, y, tolerance))
            return true;
    }
    return false;
}

// A member that does not offer ITransform2D gives a null pointer here and stays where it is.
void GroupElement::Move(double dx, double dy)
{
    for (const auto& member : members_.elements()) {
        if (ITransform2DPtr transform{member})
            transform->Move(dx, dy);
    }
}

void GroupElement::SaveProperties(PersistNode& record, PersistContext& context)
{
    save_element(record, context);
    auto members = PersistNode::record();
    // ElementList writes its entries under "elements"; a scratch record catches them so that they
    // can be stored as "members".
    members_.save(members, context);
    record.set("members", *members.find("elements"));
}

void GroupElement::LoadProperties(const PersistReader& record, PersistContext& context)
{
    load_element(record, context, L"Group");
    // The shape is derived from the members, so one read by load_element is dropped.
    state_.geometry = nullptr;
    // Reverses the renaming done on saving: the list is wrapped as "elements" again, and a record
    // without "members" gives an empty group.
    auto wrapper = PersistNode::record();
    wrapper.set("elements", record.has("members") ? record.at("members").node() : PersistNode::list());
    members_.load(PersistReader(wrapper, record.where() + L".members"), context);
}

}  // namespace carto
