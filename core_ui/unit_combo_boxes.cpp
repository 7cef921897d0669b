/*
 * Fills two kinds of combo boxes and maps the chosen item back to a value. The unit box finds its
 * record by item text through the units map, so items and map must be filled and cleared together.
 * The spatial-index box stores its value as item data and mirrors it in type.
 */
#include "core_ui/unit_combo_boxes.h"

#include <algorithm>

#include "core/resource_text.h"
#include "platform/ui/window_messages.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

void CCoordUnitsComboBox::attach_image_list()
{
    SetImageList({{res::bmp::unit_strip}});
}

// A unit named "Meter" with the extra label "m" gives "Meter[m]"; without a label the name stands
// alone.
std::wstring CCoordUnitsComboBox::item_text(const unit_item& item)
{
    if (item.empty())
        return {};
    std::wstring text = item.unit->Name();
    if (!item.extra.empty())
        text += L"[" + item.extra + L"]";
    return text;
}

void CCoordUnitsComboBox::add_unit(IUnit* unit, const std::wstring& extra)
{
    insert_unit({IUnitPtr(unit), extra});
}

void CCoordUnitsComboBox::insert_unit(const unit_item& item)
{
    if (item.empty())
        return;
    const std::wstring text = item_text(item);
    units.emplace(text, item);  // a record of the same text is kept
    // Index -1 appends the item. Image 1 marks angular units and 0 the others, matching the order
    // of the strip.
    InsertItem(-1, text, IAngularUnitPtr(item.unit) ? 1 : 0);
}

CCoordUnitsComboBox::unit_item CCoordUnitsComboBox::selected_unit() const
{
    int index = GetCurSel();
    if (index < 0)
        index = 0;
    const std::wstring text = GetLBText(index);
    if (text.empty())
        return {};
    const auto found = units.find(text);
    return found == units.end() ? unit_item{} : found->second;
}

int CCoordUnitsComboBox::select_unit(const unit_item& item)
{
    // The map is keyed by text, so finding a record means a linear search. Units are compared by
    // pointer: another object for the same unit does not match.
    const auto held = std::find_if(units.begin(), units.end(), [&](const auto& entry) { return entry.second == item; });
    if (held == units.end())
        return -1;
    const int index = FindStringExact(0, held->first);
    if (index < 0)
        return -1;
    return SetCurSel(index);
}

namespace velkor {

void CCreateSpatialIndexTypeComboBox::fill()
{
    ResetContent();
    const unsigned texts[] = {res::str::spatial_index_never, res::str::spatial_index_always,
                              res::str::spatial_index_if_source_has_one};
    for (int t = 1; t <= 3; ++t) {
        // The index comes from the box, so the data lands on the right item wherever AddString
        // places it.
        const int index = AddString(load_string(texts[t - 1]));
        SetItemData(index, t);
    }
    select_current();
}

void CCreateSpatialIndexTypeComboBox::set_type(int new_type)
{
    if (new_type < 1 || new_type > 3)
        return;
    type = new_type;
    select_current();
}

void CCreateSpatialIndexTypeComboBox::select_current()
{
    // The type can be set before the window exists; fill() then selects it later.
    if (!IsWindow())
        return;
    for (int i = 0; i < GetCount(); ++i) {
        if (GetItemData(i) == type)
            SetCurSel(i);
    }
}

bool CCreateSpatialIndexTypeComboBox::OnReflectedCommand(int code)
{
    if (code == CBN_SELCHANGE)
        type = static_cast<int>(GetItemData(GetCurSel()));
    return false;
}

}  // namespace velkor
