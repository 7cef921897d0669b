/*
 * Lets the user choose which points to make from features: all, the end points, a fixed number or
 * a fixed interval. Clicks update the category and which boxes can be edited, while the typed
 * number and interval are read only in check_options. That method throws on bad input and
 * otherwise ends by turning the choices into the single point_category_code.
 */
#include "dialogs/features2points_dlg.h"

#include <sstream>

#include "core/exception.h"
#include "core/resource_text.h"
#include "dialogs/coordinate_unit_label.h"
#include "dialogs/value_readers.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// All and any unknown category share the default, so one radio button is checked in every case.
int radio_of(std::int32_t category)
{
    switch (category) {
    case CFeatures2PointsDlg::EndPoints: return res::features2points_dlg::end_points;
    case CFeatures2PointsDlg::FixedNumber: return res::features2points_dlg::fixed_number;
    case CFeatures2PointsDlg::FixedInterval: return res::features2points_dlg::fixed_interval;
    default: return res::features2points_dlg::all;
    }
}

}  // namespace

CFeatures2PointsDlg::CFeatures2PointsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_output_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = IDD;
    on_command(res::features2points_dlg::all, BN_CLICKED, [this] { on_category_clicked(All); });
    on_command(res::features2points_dlg::end_points, BN_CLICKED, [this] { on_category_clicked(EndPoints); });
    on_command(res::features2points_dlg::fixed_number, BN_CLICKED, [this] { on_category_clicked(FixedNumber); });
    on_command(res::features2points_dlg::fixed_interval, BN_CLICKED, [this] { on_category_clicked(FixedInterval); });
    on_command(res::features2points_dlg::first, BN_CLICKED,
               [this] { first_point = IsDlgButtonChecked(res::features2points_dlg::first) == BST_CHECKED; });
    on_command(res::features2points_dlg::last, BN_CLICKED,
               [this] { last_point = IsDlgButtonChecked(res::features2points_dlg::last) == BST_CHECKED; });
}

// Packs the choices into one number. For end points the first adds 1 and the last adds 2, so both
// give 3. Neither would give 0, the code of All, which is why check_options refuses that case
// before it calls this.
void CFeatures2PointsDlg::update_point_category_code()
{
    switch (point_category) {
    case All: point_category_code = 0; break;
    case EndPoints: point_category_code = (last_point ? 2 : 0) + (first_point ? 1 : 0); break;
    case FixedNumber: point_category_code = 4; break;
    case FixedInterval: point_category_code = 5; break;
    default: break;
    }
}

void CFeatures2PointsDlg::set_point_number(long number)
{
    // A number out of range is ignored and the earlier one stays. The test is made on the signed
    // value, before the cast could turn a negative number into a large one.
    if (number >= 2 && number <= static_cast<long>(max_point_number))
        point_number = static_cast<std::uint32_t>(number);
}

void CFeatures2PointsDlg::set_point_category(long category)
{
    // A category outside the range is ignored, and the code then stays in step with the old one.
    if (category < All || category > FixedInterval)
        return;
    point_category = static_cast<std::int32_t>(category);
    update_point_category_code();
}

bool CFeatures2PointsDlg::OnInitDialog()
{
    simple_tool_output_dlg::OnInitDialog();
    CheckDlgButton(res::features2points_dlg::first, first_point ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::features2points_dlg::last, last_point ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(res::features2points_dlg::number, std::to_wstring(point_number));
    // A stream writes 2.5 as "2.5", where to_wstring would give "2.500000".
    std::wostringstream interval;
    interval << point_interval;
    SetDlgItemText(res::features2points_dlg::interval, interval.str());
    for (int radio : {res::features2points_dlg::all, res::features2points_dlg::end_points,
                      res::features2points_dlg::fixed_number, res::features2points_dlg::fixed_interval})
        CheckDlgButton(radio, radio == radio_of(point_category) ? BST_CHECKED : BST_UNCHECKED);
    enable_by_category();
    // Called by hand so that the labels and the unit fit the layer already chosen when the dialog
    // opens.
    on_input_changed();
    return true;
}

void CFeatures2PointsDlg::enable_by_category()
{
    EnableDlgItem(res::features2points_dlg::first, point_category == EndPoints);
    EnableDlgItem(res::features2points_dlg::last, point_category == EndPoints);
    EnableDlgItem(res::features2points_dlg::number, point_category == FixedNumber);
    EnableDlgItem(res::features2points_dlg::interval, point_category == FixedInterval);
}

// Leaves point_category_code alone, as do the clicks on first and last; check_options brings it up
// to date.
void CFeatures2PointsDlg::on_category_clicked(std::int32_t category)
{
    point_category = category;
    enable_by_category();
}

void CFeatures2PointsDlg::on_input_changed()
{
    ILayerPtr layer = input_layer();
    // Lines and polygons get different words for their two end points. For another shape the
    // labels stay as they are, but the unit is still renewed.
    switch (layer_shape_type(layer.get())) {
    case esriGeometryPolyline:
        SetDlgItemText(res::features2points_dlg::first, load_string(res::str::from_text));
        SetDlgItemText(res::features2points_dlg::last, load_string(res::str::to));
        break;
    case esriGeometryPolygon:
        SetDlgItemText(res::features2points_dlg::first, load_string(res::str::first));
        SetDlgItemText(res::features2points_dlg::last, load_string(res::str::last));
        break;
    default: break;
    }
    SetDlgItemText(res::features2points_dlg::unit, coordinate_unit_label(layer.get()));
}

// Checks only the chosen category, so text left in a disabled box can't block the dialog.
void CFeatures2PointsDlg::check_options()
{
    if (point_category == EndPoints && !first_point && !last_point)
        throw exception(load_string(res::str::at_least_one_end_point_must));
    if (point_category == FixedNumber) {
        const auto [number, ok] = utils::try_item_value<unsigned long>(*this, res::features2points_dlg::number);
        // Both ends are allowed: 2 and max_point_number pass, 1 doesn't. The member changes only
        // after the check.
        if (!ok || number < 2 || number > max_point_number)
            throw exception(load_string(res::str::bad_equidistant_points_number_is_specified) +
                            std::to_wstring(max_point_number) + L".");
        point_number = static_cast<std::uint32_t>(number);
    }
    if (point_category == FixedInterval) {
        const auto [interval, ok] = utils::try_item_value<double>(*this, res::features2points_dlg::interval);
        // Written as a negated comparison so that a value that isn't a number is refused along
        // with zero and negatives.
        if (!ok || !(interval > 0.0))
            throw exception(load_string(res::str::bad_distance_between_equidistant_points_is));
        point_interval = interval;
    }
    update_point_category_code();
}

}  // namespace velkor
