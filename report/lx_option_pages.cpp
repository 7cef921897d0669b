/*
 * Runs three pages of report options: title and joins, units and projection, and map drawing.
 * Public members carry the settings in and out, so the references, units and first feature must be
 * set before a page initialises, which is when its controls are fitted to them. The measuring page
 * then recomputes its controls in update after each change, and the map page does so in
 * enable_controls after each click on a drawing choice. The source reference decides which units
 * and projections can be chosen, and the first feature decides which drawing and clipping buttons
 * are usable.
 */
#include "report/lx_option_pages.h"

#include <stdexcept>

#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/com/com_error.h"
#include "platform/geometry/igeometry.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_resources.h"
#include "res/dialog_ids.h"

namespace {

constexpr int degrees = 11;

// The index of the checked button among `ids`; -1 when none is checked.
int checked_index(const CDialog& page, std::initializer_list<int> ids)
{
    // The position in the list is the stored choice, so the ids must come in the same order as for
    // check_index; with only the second button checked the result is 1.
    int index = 0;
    for (int id : ids) {
        if (page.IsDlgButtonChecked(id) == BST_CHECKED)
            return index;
        ++index;
    }
    return -1;
}

// An index outside the list, such as the -1 of checked_index, leaves every button unchecked.
void check_index(CDialog& page, std::initializer_list<int> ids, int chosen)
{
    int index = 0;
    for (int id : ids)
        page.CheckDlgButton(id, index++ == chosen ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

namespace general = res::report_general_page;
namespace measuring = res::report_measuring_page;
namespace map_page = res::report_map_page;

PPage_General::PPage_General() : CPropertyPage(general::IDD, lx::dialog_script(general::IDD)) {}

void PPage_General::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, general::report_title, title);
    DDX_Check(dx, general::show_joins, show_joins);
}

PPage_Measering::PPage_Measering()
    : CPropertyPage(measuring::IDD, lx::dialog_script(measuring::IDD)), source_units_(*this, measuring::source_units),
      output_units_(*this, measuring::output_units)
{
    on_command(measuring::source_units, CBN_SELCHANGE, [this] { update(); });
    on_command(measuring::specify, BN_CLICKED, [this] { specify(); });
    on_command(measuring::clear, BN_CLICKED, [this] {
        output_reference = nullptr;
        update();
    });
}

// Converting to an interface the object does not support gives a null pointer, so a missing
// reference counts as unknown too.
bool PPage_Measering::source_is_unknown() const
{
    return !IProjectedCoordinateSystemPtr(source_reference) && !IGeographicCoordinateSystemPtr(source_reference);
}

// A projected or geographic source dictates its unit, so the source list is cut down to that one
// entry and disabled. Only an unknown source leaves the unit to the user, and it drops any output
// projection.
bool PPage_Measering::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    source_units_.AttachImages();
    output_units_.AttachImages();
    if (IProjectedCoordinateSystemPtr(source_reference)) {
        EnableDlgItem(measuring::source_units, false);
        source_unit = unit_code_of(source_reference);
        source_units_.Clear();
        source_units_.AddUnit(source_unit);
    } else if (IGeographicCoordinateSystemPtr(source_reference)) {
        EnableDlgItem(measuring::source_units, false);
        source_unit = degrees;
        source_units_.Clear();
        source_units_.AddUnit(degrees);
    } else if (IUnknownCoordinateSystemPtr(source_reference)) {
        source_units_.Fill(false);
        output_reference = nullptr;
    }
    // A unit that the list does not hold falls back to the first row, so that update has a
    // selection to read.
    if (source_units_.SelectCode(source_unit) < 0 && window())
        window()->set_current_index(measuring::source_units, 0);
    // Must come before update, which reads output_unit back from this combo and would otherwise
    // lose the stored unit.
    if (output_unit != 0)
        output_units_.ShowOnly(output_unit);
    update();
    return true;
}

// Takes both units from the combos, then sets the controls for one of three cases: an unknown
// source, a known source with an output projection, or a known source without one.
void PPage_Measering::update()
{
    source_unit = source_units_.SelectedCode();
    output_unit = output_units_.SelectedCode();
    // Refilling replaces the list, so the unit read above is selected again, or the first row when
    // the list lacks it.
    auto full_output_list = [this] {
        output_units_.Fill(true);
        EnableDlgItem(measuring::output_units, true);
        if (output_units_.SelectCode(output_unit) < 0 && window())
            window()->set_current_index(measuring::output_units, 0);
    };
    const bool unknown = source_is_unknown();
    if (unknown) {
        for (int id : {measuring::projection_group, measuring::specify, measuring::projection_text, measuring::clear})
            EnableDlgItem(id, false);
        // Without a projection degrees stay degrees, so no other output unit is offered.
        if (source_unit == degrees) {
            output_units_.ShowOnly(degrees);
            EnableDlgItem(measuring::output_units, false);
        } else {
            full_output_list();
        }
    } else if (output_reference) {
        full_output_list();
        for (int id : {measuring::projection_group, measuring::specify, measuring::projection_text, measuring::clear})
            EnableDlgItem(id, true);
    } else {
        for (int id : {measuring::projection_group, measuring::specify, measuring::projection_text})
            EnableDlgItem(id, true);
        EnableDlgItem(measuring::clear, false);
        // An unprojected geographic source keeps its own unit: source_unit 11 gives output_unit
        // 11, and the list is locked.
        if (IGeographicCoordinateSystemPtr(source_reference)) {
            output_unit = source_unit;
            output_units_.ShowOnly(output_unit);
            EnableDlgItem(measuring::output_units, false);
        } else {
            full_output_list();
        }
    }
    std::wstring text = L"Data will not be projected";
    if (output_reference) {
        const wchar_t* kind = IProjectedCoordinateSystemPtr(output_reference) ? L"Projected"
            : IGeographicCoordinateSystemPtr(output_reference)                ? L"Geographic"
                                                                              : L"Unknown";
        text = std::wstring(L"Type: ") + kind + L" Coordinate System\nName: " + output_reference->Name();
    }
    SetDlgItemText(measuring::projection_text, text);
}

// The dialog opens on the current output reference, or on the source when there is none. A null
// result or an exception keeps the present projection, while a chosen system that is not projected
// clears it.
void PPage_Measering::specify()
{
    try {
        ISpatialReferenceDialogPtr dialog = catalog::new_spatial_reference_dialog();
        ISpatialReferencePtr start = output_reference ? output_reference : source_reference;
        auto* owner = window() ? static_cast<QWidget*>(window()->native_widget()) : nullptr;
        if (ISpatialReferencePtr chosen = dialog->DoModalEdit(start, true, false, false, false, false, owner))
            output_reference = IProjectedCoordinateSystemPtr(chosen) ? chosen : nullptr;
    } catch (const _com_error&) {
        // the page keeps its projection whatever went wrong
    } catch (const std::runtime_error&) {
        // Likewise.
    }
    update();
}

// Reads the combos once more, since update may have fallen back to the first output row without
// storing its unit.
void PPage_Measering::OnOK()
{
    source_unit = source_units_.SelectedCode();
    output_unit = output_units_.SelectedCode();
}

PPage_Map::PPage_Map() : CPropertyPage(map_page::IDD, lx::dialog_script(map_page::IDD))
{
    for (int id : {map_page::draw_contour, map_page::draw_symbol, map_page::draw_all_map})
        on_command(id, BN_CLICKED, [this] { enable_controls(); });
}

// No feature or no shape counts as not an area; this is what withholds clipping to the feature.
bool PPage_Map::feature_is_area() const
{
    if (!first_feature)
        return false;
    IGeometryPtr shape = first_feature->Shape();
    const esriGeometryType type = shape ? shape->GeometryType() : esriGeometryNull;
    return type == esriGeometryPolygon || type == esriGeometryEnvelope;
}

// The choices are corrected before the base call, which puts them into the buttons through
// DoDataExchange. Without a feature only the whole map (2) clipped to the view (1) remains.
// enable_controls comes last because it reads the checked button.
bool PPage_Map::OnInitDialog()
{
    if (first_feature) {
        if (!feature_is_area())
            clip_choice = 1;
    } else {
        draw_choice = 2;
        clip_choice = 1;
    }
    CPropertyPage::OnInitDialog();
    enable_controls();
    return true;
}

void PPage_Map::DoDataExchange(CDataExchange& dx)
{
    const std::initializer_list<int> draw = {map_page::draw_contour, map_page::draw_symbol, map_page::draw_all_map};
    const std::initializer_list<int> clip = {map_page::clip_feature, map_page::clip_view, map_page::clip_graphic};
    if (dx.saving()) {
        draw_choice = checked_index(*this, draw);
        clip_choice = checked_index(*this, clip);
    } else {
        check_index(*this, draw, draw_choice);
        check_index(*this, clip, clip_choice);
    }
    DDX_Check(dx, map_page::mark_feature, mark);
}

// Marking and all clipping need the whole map to be drawn; marking and feature clipping need a
// feature as well, the latter one with an area. Disabling a button does not uncheck it, so its
// choice is still saved.
void PPage_Map::enable_controls()
{
    const bool feature = first_feature != nullptr;
    const bool all_map = IsDlgButtonChecked(map_page::draw_all_map) == BST_CHECKED;
    EnableDlgItem(map_page::draw_contour, feature);
    EnableDlgItem(map_page::draw_symbol, feature);
    EnableDlgItem(map_page::draw_all_map, true);
    EnableDlgItem(map_page::mark_feature, feature && all_map);
    EnableDlgItem(map_page::clip_view, all_map);
    EnableDlgItem(map_page::clip_graphic, all_map && graphic_available);
    EnableDlgItem(map_page::clip_feature, feature && all_map && feature_is_area());
}
