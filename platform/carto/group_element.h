/*
 * Declares an element that stands for several others held in one ElementList. Counting, reading
 * and clearing go straight to that list, while the shape, hit test, move and persistence are
 * overridden to work from the members instead of a stored geometry. Groups may be nested, since a
 * member is any IElement, and calls such as HitTest then pass down through the inner groups.
 */
#pragma once
#include "platform/carto/element_list.h"
#include "platform/carto/element_object.h"

inline const CLSID CLSID_GroupElement = com::guid_literal("{60D2CBE2-DEF9-42A9-8A2E-01DAC3DBE87E}");

namespace carto {

// Elements handled as one. Its shape is the envelope around its members;
// moving the group moves every member.
class GroupElement final : public ElementObject<GroupElement, IGroupElement> {
public:
    GroupElement() : ElementObject(L"Group") {}

    long ElementCount() override { return members_.count(); }
    IElementPtr Element(long index) override { return members_.at(index); }
    void AddElement(IElement* element) override;
    // Empties the group but does not delete the group itself; Geometry returns null afterwards.
    void DeleteElements() override { members_.clear(); }
    IEnumElementPtr Elements() override { return make_element_enumeration(members_.elements()); }

    IGeometryPtr Geometry() override;
    void put_Geometry(IGeometry* geometry) override;
    IGeometryPtr accept_geometry(IGeometry* geometry);
    void QueryBounds(IDisplay* display, IEnvelope* bounds) override;
    void QueryOutline(IDisplay* display, IPolygon* outline) override;
    bool HitTest(double x, double y, double tolerance) override;
    void Move(double dx, double dy) override;

    CLSID GetClassID() override { return CLSID_GroupElement; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // Order matters to callers: Element takes a position in this list, and HitTest asks the
    // members in this order and stops at the first hit.
    ElementList members_;
};

}  // namespace carto
