#include "dialogs/features2points_dlg.h"

#include <sstream>

#include "core/exception.h"
#include "core/resource_text.h"
#include "dialogs/coordinate_unit_label.h"
#include "dialogs/value_readers.h"

namespace velkor {
namespace {

constexpr int all_id = 15603;
constexpr int end_points_id = 15604;
constexpr int fixed_number_id = 15605;
constexpr int fixed_interval_id = 15610;
constexpr int first_id = 15606;
constexpr int last_id = 15607;
constexpr int number_id = 15608;
constexpr int interval_id = 15612;
constexpr int unit_id = 15614;
constexpr std::uint32_t most_points = 10000;

int radio_of(std::int32_t category)
{
    switch (category) {
    case CFeatures2PointsDlg::EndPoints: return end_points_id;
    case CFeatures2PointsDlg::FixedNumber: return fixed_number_id;
    case CFeatures2PointsDlg::FixedInterval: return fixed_interval_id;
    default: return all_id;
    }
}

}  // namespace

CFeatures2PointsDlg::CFeatures2PointsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_output_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = 15600;
    on_command(all_id, BN_CLICKED, [this] { on_category_clicked(All); });
    on_command(end_points_id, BN_CLICKED, [this] { on_category_clicked(EndPoints); });
    on_command(fixed_number_id, BN_CLICKED, [this] { on_category_clicked(FixedNumber); });
    on_command(fixed_interval_id, BN_CLICKED, [this] { on_category_clicked(FixedInterval); });
    on_command(first_id, BN_CLICKED, [this] { first_point = IsDlgButtonChecked(first_id) == BST_CHECKED; });
    on_command(last_id, BN_CLICKED, [this] { last_point = IsDlgButtonChecked(last_id) == BST_CHECKED; });
}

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
    if (number >= 2 && number <= static_cast<long>(most_points))
        point_number = static_cast<std::uint32_t>(number);
}

void CFeatures2PointsDlg::set_point_category(long category)
{
    if (category < All || category > FixedInterval)
        return;
    point_category = static_cast<std::int32_t>(category);
    update_point_category_code();
}

bool CFeatures2PointsDlg::OnInitDialog()
{
    simple_tool_output_dlg::OnInitDialog();
    CheckDlgButton(first_id, first_point ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(last_id, last_point ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(number_id, std::to_wstring(point_number));
    std::wostringstream interval;
    interval << point_interval;
    SetDlgItemText(interval_id, interval.str());
    for (int radio : {all_id, end_points_id, fixed_number_id, fixed_interval_id})
        CheckDlgButton(radio, radio == radio_of(point_category) ? BST_CHECKED : BST_UNCHECKED);
    enable_by_category();
    on_input_changed();
    return true;
}

void CFeatures2PointsDlg::enable_by_category()
{
    EnableDlgItem(first_id, point_category == EndPoints);
    EnableDlgItem(last_id, point_category == EndPoints);
    EnableDlgItem(number_id, point_category == FixedNumber);
    EnableDlgItem(interval_id, point_category == FixedInterval);
}

void CFeatures2PointsDlg::on_category_clicked(std::int32_t category)
{
    point_category = category;
    enable_by_category();
}

void CFeatures2PointsDlg::on_input_changed()
{
    ILayerPtr layer = input_layer();
    switch (layer_shape_type(layer.get())) {
    case esriGeometryPolyline:
        SetDlgItemText(first_id, load_string(15541));
        SetDlgItemText(last_id, load_string(15542));
        break;
    case esriGeometryPolygon:
        SetDlgItemText(first_id, load_string(15543));
        SetDlgItemText(last_id, load_string(15544));
        break;
    default: break;
    }
    SetDlgItemText(unit_id, coordinate_unit_label(layer.get()));
}

void CFeatures2PointsDlg::check_options()
{
    if (point_category == EndPoints && !first_point && !last_point)
        throw exception(load_string(15546));
    if (point_category == FixedNumber) {
        const auto [number, ok] = utils::try_item_value<unsigned long>(*this, number_id);
        if (!ok || number < 2 || number > most_points)
            throw exception(load_string(15547) + std::to_wstring(most_points) + L".");
        point_number = static_cast<std::uint32_t>(number);
    }
    if (point_category == FixedInterval) {
        const auto [interval, ok] = utils::try_item_value<double>(*this, interval_id);
        if (!ok || !(interval > 0.0))
            throw exception(load_string(15548));
        point_interval = interval;
    }
    update_point_category_code();
}

}  // namespace velkor
