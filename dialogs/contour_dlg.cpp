/*
 * Gathers the input for tracing contours and creates the empty polyline class that receives them.
 * A new grid leads to a new band, whose minimum and maximum give fresh values for base, interval
 * and Z factor; every edit then runs validate and update_output_information, which refresh the
 * count, the height labels and the OK button. The three valid flags and computed_count_ carry the
 * state from these steps to OnOK. OnOK checks it all again, because a count above the limit does
 * not disable the button, and closes the dialog only once the output exists.
 */
#include "core_ui/output_questions.h"
#include "dialogs/contour_dlg.h"

#include <cmath>

#include "core_ui/catalog_save_dialog.h"
#include "core/exception.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_naming.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "dialogs/surface_dialog_support.h"
#include "dialogs/value_readers.h"
#include "platform/carto/iraster_layer.h"
#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_statistics.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/window_messages.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using namespace velkor::surface_dialogs;
using velkor::load_string;

// Text colours in the COLORREF layout, which keeps red in the low byte.
constexpr unsigned black = 0;
constexpr unsigned red = 255;

int label_of(int edit_id)
{
    switch (edit_id) {
    case res::contour_dlg::interval_edit: return res::contour_dlg::interval_label;
    case res::contour_dlg::base_edit: return res::contour_dlg::base_label;
    default: return res::contour_dlg::z_factor_label;
    }
}

}  // namespace

CContourDlg::CContourDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                         const utils::filter_pred<ILayerPtr>* grid_filter)
    : esri_dialog_base(resource_id, parent, document_), z_field_name(load_string(res::str::contour)),
      grid_combo(grid_filter), browse_output(velkor::catalog_save_output)
{
    help_id = IDD;
    on_command(res::contour_dlg::grid_combo, CBN_SELCHANGE, [this] { on_grid_changed(); });
    on_command(res::contour_dlg::band_combo, CBN_SELCHANGE, [this] { on_band_changed(); });
    // One handler serves the three numeric edits. The id is captured by value, because the loop
    // variable is gone when a notice arrives.
    for (int edit : {res::contour_dlg::z_factor_edit, res::contour_dlg::base_edit, res::contour_dlg::interval_edit})
        on_command(edit, EN_CHANGE, [this, edit] { on_value_changed(edit); });
    on_command(res::contour_dlg::select_file_button, BN_CLICKED, [this] { on_select_file(); });
    on_command(res::contour_dlg::add_to_map_box, BN_CLICKED,
               [this] { add_to_map = IsDlgButtonChecked(res::contour_dlg::add_to_map_box) == BST_CHECKED; });
}

bool CContourDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    grid_combo.SubclassDlgItem(res::contour_dlg::grid_combo, *this);
    band_combo.SubclassDlgItem(res::contour_dlg::band_combo, *this);
    window()->set_item_icon(res::contour_dlg::select_file_button, res::icon::folder);
    grid_combo.images_enabled = false;
    grid_combo.set_map(document ? document->FocusMap().get() : nullptr);
    CheckDlgButton(res::contour_dlg::add_to_map_box, add_to_map ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(res::contour_dlg::z_field_edit, z_field_name);
    SetDlgItemText(res::contour_dlg::output_edit, output_path_);
    // Selecting in a combo box from code sends no CBN_SELCHANGE, so the first grid is processed by
    // this call, after both combos are attached and filled.
    guarded([this] { grid_changed(); });
    return true;
}

void CContourDlg::on_grid_changed()
{
    guarded([this] { grid_changed(); });
}

void CContourDlg::on_band_changed()
{
    guarded([this] { band_changed(); });
}

void CContourDlg::grid_changed()
{
    IRasterLayerPtr layer{grid_combo.selected_layer()};
    IRasterBandCollectionPtr bands{layer ? layer->Raster() : nullptr};
    band_combo.set_raster(bands.get());
    band_changed();
}

void CContourDlg::band_changed()
{
    z_min = 0.0;
    z_max = 0.0;
    IRasterBandPtr band = band_combo.selected_band();
    // A band whose statistics cannot be had still resets the values below,
    // so that no stale range stays on show; its failure is told afterwards.
    std::exception_ptr failure;
    if (band) {
        try {
            if (!band->HasStatistics())
                band->ComputeStatsAndHist();
            IRasterStatisticsPtr statistics = band->Statistics();
            z_min = statistics->Minimum();
            z_max = statistics->Maximum();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    SetDlgItemText(res::contour_dlg::z_min_label, load_string(res::str::zmin) + L" " + stream_text(z_min));
    SetDlgItemText(res::contour_dlg::z_max_label, load_string(res::str::zmax) + L" " + stream_text(z_max));

    base_contour = z_min;
    z_factor = 1.0;
    // The range is split so that total_contours values span it, which takes one step fewer than
    // there are values. For 0 to 95 and 10 contours, 95 / 9 = 10.56 is cut to 10 below, and the
    // values 0, 10 .. 90 are again 10 contours.
    contour_interval = z_max - z_min;
    if (total_contours > 1)
        contour_interval /= static_cast<double>(total_contours - 1);
    // Steps below 1 keep their fraction, since cutting them would give 0, which validate rejects.
    if (std::floor(contour_interval) >= 1.0)
        contour_interval = std::floor(contour_interval);
    // Without a band there is no range to divide; any positive step lets
    // OK tell the user what is missing.
    if (!band)
        contour_interval = 1.0;
    // The flags go up before the texts are written, because each write can run
    // update_output_information while the other texts are still the old ones.
    contour_interval_valid = base_contour_valid = z_factor_valid = true;

    // Writing a text validates it again (EN_CHANGE).
    SetDlgItemText(res::contour_dlg::base_edit, utils::from_utf8(com::format_number(base_contour, 20)));
    SetDlgItemText(res::contour_dlg::z_factor_edit, stream_text(z_factor));
    SetDlgItemText(res::contour_dlg::interval_edit, stream_text(contour_interval));
    // The values are read back from their texts. The base equals z_min here, so a text rounded
    // below z_min would fail the range test and turn OK off.
    validate(res::contour_dlg::base_edit);
    validate(res::contour_dlg::z_factor_edit);
    validate(res::contour_dlg::interval_edit);
    update_output_information();
    // Rethrown only now, when the controls agree with the reset values; the guarded call around
    // band_changed receives it.
    if (failure)
        std::rethrow_exception(failure);
}

void CContourDlg::on_value_changed(int edit_id)
{
    validate(edit_id);
    update_output_information();
}

// Reads one edit box into its member and flag and colours the label. Text that is no number or out
// of range clears the flag but leaves the member at its last accepted value, so the members count
// only while all_valid holds.
void CContourDlg::validate(int edit_id)
{
    bool* valid = edit_id == res::contour_dlg::interval_edit ? &contour_interval_valid
        : edit_id == res::contour_dlg::base_edit             ? &base_contour_valid
                                                             : &z_factor_valid;
    double* member = edit_id == res::contour_dlg::interval_edit ? &contour_interval
        : edit_id == res::contour_dlg::base_edit                ? &base_contour
                                                                : &z_factor;
    *valid = false;
    if (const std::optional<double> value = whole_number(GetDlgItemText(edit_id))) {
        // The base may sit on either end of the band's range; a base at z_max still gives one
        // contour. Interval and Z factor must be above zero.
        const bool ok = edit_id == res::contour_dlg::base_edit ? (z_min <= *value && *value <= z_max) : *value > 0.0;
        if (ok) {
            *member = *value;
            *valid = true;
        }
    }
    if (has_window())
        window()->set_text_colour(label_of(edit_id), *valid ? black : red);
}

void CContourDlg::update_output_information()
{
    if (!has_window())
        return;
    if (all_valid()) {
        // Counted in floating point: a tiny interval over a wide range must
        // not wrap around; OK refuses counts above the limit.
        computed_count_ = std::floor((z_max - base_contour) / contour_interval) + 1.0;
        // The cast is done only for a count within the limit. Above it contour_count keeps its
        // earlier value, and OnOK refuses by computed_count_.
        if (computed_count_ <= max_contour_count)
            contour_count = static_cast<std::uint32_t>(computed_count_);
        SetDlgItemText(res::contour_dlg::count_label, utils::from_utf8(com::format_number(computed_count_, 17)));
        // The labels show heights after the Z factor. With base 0, interval 10, count 10 and
        // factor 2 the lowest is 0 and the highest 2 * (0 + 10 * 9) = 180.
        SetDlgItemText(res::contour_dlg::min_contour_label, stream_text(z_factor * base_contour));
        SetDlgItemText(res::contour_dlg::max_contour_label,
                       stream_text(z_factor * (base_contour + contour_interval * (computed_count_ - 1.0))));
    } else {
        const std::wstring error = load_string(res::str::error);
        SetDlgItemText(res::contour_dlg::count_label, error);
        SetDlgItemText(res::contour_dlg::max_contour_label, error);
        SetDlgItemText(res::contour_dlg::min_contour_label, error);
    }
    EnableDlgItem(IDOK, all_valid());
}

void CContourDlg::set_output_path(const std::wstring& path)
{
    output_path_ = path;
    SetDlgItemText(res::contour_dlg::output_edit, path);
}

void CContourDlg::on_select_file()
{
    guarded([this] {
        velkor::output_request request;
        request.title = load_string(res::str::name_new_featureclass);
        request.button_caption = load_string(res::str::save);
        request.default_kind = output_storage_type;
        const std::optional<velkor::chosen_output> chosen = browse_output(request);
        if (!chosen)
            return;
        // An answer that makes no path leaves the earlier output path as it was.
        const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
        if (!path.empty())
            set_output_path(path);
    });
}

// Checks the target, builds the field set and creates the empty class. False means that the user
// was already told or has declined, which OnOK turns into a SilentException; other failures arrive
// as exceptions. The refusals and questions stand before the steps that remove layers and create
// data, and should stay there.
bool CContourDlg::create_output(const std::wstring& field_name)
{
    IFeatureWorkspacePtr workspace = utils::open_workspace(utils::dir_name(output_path_));
    if (workspace && utils::is_being_edited(IWorkspacePtr(workspace).get())) {
        show_error(load_string(res::str::cannot_create_output_storage_in_workspace));
        return false;
    }
    if (const std::wstring refusal = utils::unwritable_output_text(output_path_); !refusal.empty()) {
        show_error(refusal);
        return false;
    }
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::new_field(L"OID", esriFieldTypeOID).get());
    IGeometryDefEditPtr geometry = gdb::new_geometry_def();
    geometry->put_GeometryType(esriGeometryPolyline);
    if (IGeoDatasetPtr grid{grid_combo.selected_layer()}) {
        // The reference is cloned so that the output does not share the layer's own object. A
        // layer without one leaves the geometry definition without one.
        if (ISpatialReferencePtr spatial_reference = grid->SpatialReference())
            geometry->put_SpatialReference(spatial_reference->Clone().get());
    }
    IFieldEditPtr shape = utils::new_field(L"Shape", esriFieldTypeGeometry);
    shape->put_GeometryDef(geometry.get());
    fields->AddField(shape.get());
    IFieldEditPtr height = utils::new_field(field_name, esriFieldTypeDouble);
    height->put_Editable(true);
    fields->AddField(height.get());

    IFieldsPtr corrected;
    const std::wstring report = utils::check_output_fields(output_path_, fields.get(), corrected);
    if (!report.empty()) {
        // The corrected fields are used below whether or not there is a report; a report only adds
        // the question.
        if (!ask_yes_no(load_string(res::str::contour_the_following_errors_are_found) + L"\n\n" + report + L"\n\n" +
                            load_string(res::str::contour_accept_changes),
                        MB_ICONQUESTION))
            return false;
    }
    // No result is read here, so an exception is the only way this call can stop the run before
    // layers leave the map.
    velkor::confirm_replacing(output_path_);
    utils::remove_layers_with_path(output_path_, document.get());
    staged_output = utils::create_feature_class_at_path(output_path_, corrected.get(), true);
    output_feature_class = staged_output.feature_class();
    if (!output_feature_class) {
        show_error(load_string(res::str::cannot_create_feature_class_here));
        return false;
    }
    return true;
}

void CContourDlg::OnOK()
{
    // A disabled OK means that update_output_information found a bad value, already marked red.
    // Without a window this test is skipped and all_valid below does its work.
    if (has_window() && !window()->item_enabled(IDOK))
        return;
    // The result of an earlier attempt is dropped, the plain reference before the staged output
    // that may delete the class.
    output_feature_class = nullptr;
    staged_output = {};
    const bool created = guarded([this] {
        if (!grid_combo.selected_layer())
            throw velkor::exception(load_string(res::str::input_grid_is_not_specified));
        if (!band_combo.selected_band())
            throw velkor::exception(load_string(res::str::input_band_is_not_specified));
        if (!all_valid())
            throw velkor::exception(load_string(res::str::contour_parameters_are_not_correct));
        // The range 0 to 1000 with an interval of 0.01 passes validate but needs 100001 contours,
        // so the limit is tested apart from the flags.
        if (computed_count_ > max_contour_count)
            throw velkor::exception(load_string(res::str::too_many_contour_values_there_must));
        output_path_ = GetDlgItemText(res::contour_dlg::output_edit);
        if (output_path_.empty())
            throw velkor::exception(load_string(res::str::file_name_is_not_specified));
        const std::wstring field_name = utils::trim(GetDlgItemText(res::contour_dlg::z_field_edit), L"\t ");
        if (field_name.empty())
            throw velkor::exception(load_string(res::str::contour_field_name_is_not_specified));
        if (!create_output(field_name))
            throw velkor::SilentException();
    });
    if (!created) {
        // A failure can come after the class was staged, so both members are cleared again; the
        // dialog stays open for another try.
        output_feature_class = nullptr;
        staged_output = {};
        return;
    }
    EndDialog(IDOK);
}
