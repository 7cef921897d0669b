/*
 * Offers the units of the units table in a dialog's combo box, keeping each unit's code as item
 * data so that selection goes by code and not by position. The window is looked up on every call;
 * without one, filling adds nothing and selecting finds nothing.
 */
#include "report/coord_units_combo.h"

#include "report/arc_data_source_manager.h"
#include "res/picture_ids.h"

namespace {
constexpr int degrees = 11;
}

void CCoordUnitsComboBox::AttachImages()
{
    if (ui::dialog_window* window = page_.window())
        window->set_image_strip(id_, {{res::bmp::report_units}});
}

void CCoordUnitsComboBox::AddUnit(int code)
{
    // Looking up the name first makes a code outside the table throw before an item is added.
    const std::wstring name = unit_name(code);
    if (ui::dialog_window* window = page_.window())
        window->add_item(id_, name, code, code == degrees ? 1 : 0);
}

void CCoordUnitsComboBox::Clear()
{
    if (ui::dialog_window* window = page_.window())
        window->reset_items(id_);
}

void CCoordUnitsComboBox::Fill(bool leave_out_degrees)
{
    Clear();
    // Without degrees, code 12 directly follows 10, so positions no longer run in step with codes.
    for (int code = 1; code <= 12; ++code)
        if (!(leave_out_degrees && code == degrees))
            AddUnit(code);
}

int CCoordUnitsComboBox::SelectCode(int code)
{
    ui::dialog_window* window = page_.window();
    if (!window)
        return -1;
    for (int i = 0; i < window->item_count(id_); ++i)
        if (window->item_data(id_, i) == code) {
            window->set_current_index(id_, i);
            return i;
        }
    // No item has the code, and the selection stays as it was.
    return -1;
}

int CCoordUnitsComboBox::SelectedCode() const
{
    ui::dialog_window* window = page_.window();
    const int index = window ? window->current_index(id_) : -1;
    // No selection reads as 0, the code for unknown units.
    return index < 0 ? 0 : static_cast<int>(window->item_data(id_, index));
}

void CCoordUnitsComboBox::ShowOnly(int code)
{
    Clear();
    AddUnit(code);
    SelectCode(code);
}
