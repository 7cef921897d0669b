/*
 * Implements sections as a tree in which each section owns its children and passes measuring,
 * preparing, searching, loading and saving on to them. LoadChildren creates objects by tag,
 * attaches them and lets them load themselves; SaveChildren writes them back under the same tags.
 * Detail and group bands add one attribute each to those of the section.
 */
#include "report/lx_section.h"

#include <algorithm>

#include "report/lx_xml_attributes.h"

void CLxSection::AddDefaultProperties()
{
    AddProperty(L"lxp_general");
    AddProperty(L"lxp_brush");
}

double CLxSection::Extent() const
{
    // The extent is that of the furthest-reaching child, not a sum: children with 30 and 75 give
    // 75. It starts at 0, so an empty section has extent 0.
    double extent = 0;
    for (const auto& child : children_)
        extent = std::max(extent, child->Extent());
    return extent;
}

void CLxSection::Draw(IGeoScreen& screen)
{
    CLxRect::Draw(screen);
    for (const auto& child : children_)
        if (!child->IsBand())
            child->Draw(screen);
}

void CLxSection::PrepareBeforePlacement()
{
    for (const auto& child : children_)
        child->PrepareBeforePlacement();
}

void CLxSection::ApplyDrawingProperties(IDeviceContext& dc) const
{
    // 5 is "null" in pen_style_table. It is set before the base call, so a pen style chosen there
    // takes precedence.
    dc.SetPenStyle(5);
    CLxRect::ApplyDrawingProperties(dc);
}

CLxRect* CLxSection::AppendChild(std::unique_ptr<CLxRect> child)
{
    // The child must not be null. The returned pointer stays valid when the vector grows, because
    // the vector moves the owning pointers and not the objects.
    child->SetParent(this);
    children_.push_back(std::move(child));
    return children_.back().get();
}

CLxRect* CLxSection::FindChildByTag(const std::wstring& tag) const
{
    for (const auto& child : children_)
        if (same_tag(child->Tag(), tag))
            return child.get();
    return nullptr;
}

// Searches depth first, in child order, and starts with this section's own name, so the first
// match wins if names repeat. With descend false it stops at the direct children.
CLxRect* CLxSection::FindByName(const std::wstring& name, bool descend)
{
    if (same_tag(Name(), name))
        return this;
    for (const auto& child : children_) {
        if (same_tag(child->Name(), name))
            return child.get();
        if (descend)
            if (auto* band = dynamic_cast<CLxSection*>(child.get()))
                if (CLxRect* found = band->FindByName(name, true))
                    return found;
    }
    return nullptr;
}

void CLxSection::LoadAttributes(const xml::Element& element)
{
    CLxRect::LoadAttributes(element);
    utils::xml_get_attribute_bool(element, L"fromcurpos", fromcurpos_);
    utils::xml_get_attribute_int(element, L"designflag", designflag_);
    utils::xml_get_attribute_int(element, L"splittype", splittype_);
}

void CLxSection::SaveAttributes(xml::Element& element) const
{
    utils::xml_set_attribute_bool(element, L"fromcurpos", fromcurpos_);
    utils::xml_set_attribute_int(element, L"designflag", designflag_);
    utils::xml_set_attribute_int(element, L"splittype", splittype_);
    CLxRect::SaveAttributes(element);
}

void CLxSection::LoadChildren(const xml::Element& element)
{
    for (const auto& child : element.children()) {
        auto object = create_report_object(child.tag(), this);
        // An element whose tag creates no object is skipped with all its content, and so is not
        // written by a later save.
        if (!object)
            continue;
        // The child is attached before it loads, so its parent is already set while it reads its
        // attributes. Children already present are kept, and loaded ones are added behind them.
        CLxRect* item = AppendChild(std::move(object));
        item->Load(child);
    }
}

void CLxSection::SaveChildren(xml::Element& element) const
{
    for (const auto& child : children_) {
        auto e = utils::append_new_child(element, child->Tag());
        child->Save(e);
    }
}

void CLxDetail::AddDefaultProperties()
{
    AddProperty(L"lxp_general");
}

void CLxDetail::LoadAttributes(const xml::Element& element)
{
    CLxSection::LoadAttributes(element);
    // The attribute holds a name that the table turns into a number, such as "features" for 4.
    utils::xml_get_attribute_int(element, L"type", kind_, lx::datasource_kind_table);
}

void CLxDetail::SaveAttributes(xml::Element& element) const
{
    CLxSection::SaveAttributes(element);
    utils::xml_set_attribute_int(element, L"type", kind_, lx::datasource_kind_table);
}

void CLxGroupBase::LoadAttributes(const xml::Element& element)
{
    CLxSection::LoadAttributes(element);
    utils::xml_get_attribute_string(element, L"field", field_);
}

void CLxGroupBase::SaveAttributes(xml::Element& element) const
{
    utils::xml_set_attribute_string(element, L"field", field_);
    CLxSection::SaveAttributes(element);
}
