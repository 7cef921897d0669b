/*
 * Implements the common part of report items: geometry, tree lookups, editor rows, XML reading and
 * writing, and drawing. An item owns its property objects, and its parent link leads up to the
 * root, where page size is found. Loading takes attributes, then properties, then children; saving
 * keeps that order. Subclasses hook into the virtual steps, while Load and Save themselves catch
 * exceptions and show them. Drawing lets the drawing properties set up the device before the
 * rectangle is output.
 */
#include "report/lx_rect.h"

#include <algorithm>
#include <cwctype>

#include "report/lx_entry_value.h"
#include "report/lx_error_box.h"
#include "report/lx_report_section.h"
#include "report/lx_script_host.h"
#include "report/lx_section.h"
#include "report/lx_xml_attributes.h"

bool same_tag(const std::wstring& a, const std::wstring& b)
{
    // The size test must come first, because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

CLxRect::CLxRect() = default;
CLxRect::~CLxRect() = default;

void CLxRect::SetRect(const LxRectD& rect)
{
    // Swapped edges are put in order: left 50 and right 10 are stored as 10 and 50.
    rect_.left = std::min(rect.left, rect.right);
    rect_.right = std::max(rect.left, rect.right);
    rect_.top = std::min(rect.top, rect.bottom);
    rect_.bottom = std::max(rect.top, rect.bottom);
}

void CLxRect::MoveBy(double dx, double dy)
{
    rect_.left += dx;
    rect_.right += dx;
    rect_.top += dy;
    rect_.bottom += dy;
}

bool CLxRect::Contains(double x, double y) const
{
    // All four edges count as inside.
    return x >= rect_.left && x <= rect_.right && y >= rect_.top && y <= rect_.bottom;
}

const CLxRect* CLxRect::Root() const
{
    const CLxRect* node = this;
    while (node->parent_)
        node = static_cast<const CLxRect*>(node->parent_);
    return node;
}

CLxRect* CLxRect::Root()
{
    return const_cast<CLxRect*>(static_cast<const CLxRect*>(this)->Root());
}

CLxReportSection* CLxRect::Report() const
{
    // Gives null when the topmost ancestor is not a report section, as for an item not yet placed
    // in a report.
    return dynamic_cast<CLxReportSection*>(const_cast<CLxRect*>(Root()));
}

CLxRect* CLxRect::FindAncestor(const std::wstring& tag) const
{
    // The search starts at the parent, so an item never finds itself.
    for (CLxRect* node = static_cast<CLxRect*>(parent_); node; node = static_cast<CLxRect*>(node->parent_))
        if (same_tag(node->Tag(), tag))
            return node;
    return nullptr;
}

std::vector<CLxPropEntry> CLxRect::Entries() const
{
    auto name = make_entry(L"name", L"Name", L"Item Name", lx_entry_text);
    name.text = name_.empty() ? L"Item" : name_;
    auto left = make_entry(L"left", L"Left", L"Horizontal item position", lx_entry_integer);
    // The cast drops the fraction, so a left of 10.7 is shown as 10 while rect_ keeps 10.7.
    left.integer = static_cast<int>(rect_.left);
    auto top = make_entry(L"top", L"Top", L"Vertical item position", lx_entry_integer);
    top.integer = static_cast<int>(rect_.top);
    auto width = make_entry(L"width", L"Width", L"Item Width", lx_entry_integer);
    width.integer = static_cast<int>(rect_.right - rect_.left);
    auto height = make_entry(L"height", L"Height", L"Item Height", lx_entry_integer);
    height.integer = static_cast<int>(rect_.bottom - rect_.top);
    return {name, left, top, width, height};
}

bool CLxRect::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    // Indexes follow the row order built by Entries: name, left, top, width, height. Changing one
    // list means changing the other.
    if (index == 0)
        return lx::store(lx::entry_text(value), name_);
    if (index > 4)
        return false;
    const auto number = lx::entry_integer(value);
    if (!number)
        return false;
    const double v = *number;
    switch (index) {
    // Left and top move the whole item and keep its size: with edges 10 and 30, a new left of 25
    // gives 25 and 45.
    case 1: MoveBy(v - rect_.left, 0); break;
    case 2: MoveBy(0, v - rect_.top); break;
    // Width and height keep the left or top edge and move the opposite one. SetRect reorders the
    // edges for a negative value: left 10 with width -5 becomes 5 to 10.
    case 3: SetRect({rect_.left, rect_.top, rect_.left + v, rect_.bottom}); break;
    default: SetRect({rect_.left, rect_.top, rect_.right, rect_.top + v}); break;
    }
    return true;
}

std::wstring CLxRect::Caption() const
{
    return name_;
}

void CLxRect::DefaultInit()
{
    std::wstring tag = Tag();
    // The default name is the tag without its prefix and with a capital first letter: "lx_rect"
    // gives "Rect".
    if (tag.rfind(L"lx_", 0) == 0)
        tag = tag.substr(3);
    if (!tag.empty())
        tag[0] = static_cast<wchar_t>(std::towupper(tag[0]));
    name_ = tag;
    // AddProperty does not look for duplicates, so a second call would append another set of
    // defaults.
    AddDefaultProperties();
}

void CLxRect::AddDefaultProperties()
{
    AddProperty(L"lxp_general");
    AddProperty(L"lxp_brush");
    AddProperty(L"lxp_pen");
}

CLxProperty* CLxRect::PropertyByTag(const std::wstring& tag) const
{
    // Unlike same_tag, this comparison respects case.
    for (const auto& p : properties_)
        if (p->ElementName() == tag)
            return p.get();
    return nullptr;
}

CLxProperty* CLxRect::PropertyAt(std::size_t index) const
{
    return index < properties_.size() ? properties_[index].get() : nullptr;
}

CLxProperty* CLxRect::AddProperty(const std::wstring& tag)
{
    auto property = create_property(tag, this);
    if (!property)
        return nullptr;
    // The list owns the object; the returned pointer stays valid when the list grows, since only
    // the unique_ptr moves.
    properties_.push_back(std::move(property));
    return properties_.back().get();
}

void CLxRect::Load(const xml::Element& element)
{
    // An exception skips the remaining steps, but what was already read stays in the item.
    try {
        LoadAttributes(element);
        LoadProperties(element);
        LoadChildren(element);
    } catch (...) {
        lx::show_current_exception();
    }
}

void CLxRect::Save(xml::Element& element) const
{
    try {
        SaveAttributes(element);
        SaveProperties(element);
        SaveChildren(element);
    } catch (...) {
        lx::show_current_exception();
    }
}

void CLxRect::SaveRendered(xml::Element& element) const
{
    try {
        // Children are not written in this form; the subclass's extra output goes between
        // attributes and properties.
        SaveAttributes(element);
        SaveRenderedExtra(element);
        SaveProperties(element);
    } catch (...) {
        lx::show_current_exception();
    }
}

void CLxRect::LoadAttributes(const xml::Element& element)
{
    utils::xml_get_attribute_double(element, L"left", rect_.left);
    utils::xml_get_attribute_double(element, L"top", rect_.top);
    // Zero marks the right edge as not given, and the width is then used: left 20 and width 100
    // give right 120. SaveAttributes writes width and height, so saved items come back this way.
    // The bottom edge works alike.
    rect_.right = 0;
    utils::xml_get_attribute_double(element, L"right", rect_.right);
    if (rect_.right == 0) {
        double width = 0;
        utils::xml_get_attribute_double(element, L"width", width);
        rect_.right = rect_.left + width;
    }
    rect_.bottom = 0;
    utils::xml_get_attribute_double(element, L"bottom", rect_.bottom);
    if (rect_.bottom == 0) {
        double height = 0;
        utils::xml_get_attribute_double(element, L"height", height);
        rect_.bottom = rect_.top + height;
    }
    // Clipping to the page needs the parent chain to reach the report root, so the parent must be
    // set before loading. The root itself is not clipped.
    if (const CLxReportSection* report = Report(); report && report != this) {
        rect_.left = std::max(rect_.left, 0.0);
        rect_.top = std::max(rect_.top, 0.0);
        rect_.right = std::min(rect_.right, report->PageWidth());
        rect_.bottom = std::min(rect_.bottom, report->PageHeight());
    }
    std::wstring name;
    utils::xml_get_attribute_string(element, L"name", name);
    // A missing or empty name keeps the present one, such as the default from the tag.
    if (!name.empty())
        name_ = name;
    utils::xml_get_attribute_double(element, L"offsetx", offset_x_);
    utils::xml_get_attribute_double(element, L"offsety", offset_y_);
    std::wstring visible;
    utils::xml_get_attribute_string(element, L"visible", visible);
    if (!visible.empty())
        visible_ = visible;
}

void CLxRect::SaveAttributes(xml::Element& element) const
{
    utils::xml_set_attribute_double(element, L"left", rect_.left);
    utils::xml_set_attribute_double(element, L"top", rect_.top);
    utils::xml_set_attribute_double(element, L"width", rect_.right - rect_.left);
    utils::xml_set_attribute_double(element, L"height", rect_.bottom - rect_.top);
    utils::xml_set_attribute_string(element, L"name", name_);
    utils::xml_set_attribute_double(element, L"offsetx", offset_x_);
    utils::xml_set_attribute_double(element, L"offsety", offset_y_);
    if (!visible_.empty())
        utils::xml_set_attribute_string(element, L"visible", visible_);
}

void CLxRect::LoadProperties(const xml::Element& element)
{
    for (const auto& child : element.children()) {
        const std::wstring tag = child.tag();
        CLxProperty* property = nullptr;
        // Reusing an existing object loads the settings into the defaults instead of adding a
        // second object with the same element name.
        for (const auto& p : properties_)
            if (p->ElementName() == tag) {
                property = p.get();
                break;
            }
        if (!property)
            property = AddProperty(tag);
        // Null here means the registry made no property for the tag, so the child element is
        // passed over.
        if (property)
            property->Load(child);
    }
}

void CLxRect::SaveProperties(xml::Element& element) const
{
    for (const auto& p : properties_) {
        // The general property only presents the item's own rows, which SaveAttributes has already
        // written as attributes.
        if (p->ElementName() == L"lxp_general")
            continue;
        auto child = utils::append_new_child(element, p->ElementName());
        p->Save(child);
    }
}

bool CLxRect::Visible() const
{
    if (visible_.empty())
        return true;
    CLxScriptHost* host = CLxScriptHost::InstanceFor(*this);
    if (!host)
        return true;
    // Starts as true so that an item stays visible when the evaluation leaves the flag unset.
    bool flag = true;
    host->EvaluateFlag(L"SetValBool(" + visible_ + L" )", flag);
    return flag;
}

void CLxRect::ApplyDrawingProperties(IDeviceContext& dc) const
{
    // Properties apply in list order, so where two set the same device state the later one wins.
    for (const auto& p : properties_)
        if (const auto* drawing = dynamic_cast<const CLxPropDC*>(p.get()))
            drawing->ApplyToDevice(dc);
}

void CLxRect::Draw(IGeoScreen& screen)
{
    IDeviceContext& dc = screen.DeviceContext();
    ApplyDrawingProperties(dc);
    // The rectangle is converted by the screen at each drawing; rect_ stays in report units.
    const LxRectD r = screen.MapRect(rect_);
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
}
