/*
 * Collects where the result is stored, then checks the target and prepares the output fields
 * before the wizard moves on. The wizard object holds the state: show_state copies it to the
 * controls and the click handlers copy changes back. Feature class and table have separate paths,
 * and output_is_feature_class selects the one in use. In on_next the order matters: path checks, a
 * temporary name for an unsaved table, the schema, and last the field name check, which may rename
 * outputs.
 */
#include "core_ui/catalog_save_dialog.h"
#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils_check.h"
#include "core_ui/message_box.h"
#include "core/output_naming.h"
#include "core_ui/output_questions.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/temp_folder.h"
#include "core/value_text.h"
#include "core/workspace_utils.h"
#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_pages.h"
#include "dialogs/same_path.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

void error_box(const std::wstring& text)
{
    velkor::message_box(text, MB_ICONHAND);
}

}  // namespace

CACW_OutputStoragePage::CACW_OutputStoragePage(CAggregateDlg& wizard)
    : wizard_page_img(res::aggregate_output_page::IDD, res::aggregate_output_page::picture,
                      res::bmp::aggregate_output_side),
      wizard_(wizard)
{
    // Each kind has its own stored path, so changing kind shows the path last chosen for it.
    on_command(res::aggregate_output_page::feature_class_radio, BN_CLICKED, [this] {
        wizard_.output_is_feature_class = true;
        SetDlgItemText(res::aggregate_output_page::path_edit, wizard_.feature_class_path);
    });
    on_command(res::aggregate_output_page::table_radio, BN_CLICKED, [this] {
        wizard_.output_is_feature_class = false;
        SetDlgItemText(res::aggregate_output_page::path_edit, wizard_.table_path);
    });
    // This box changes the state of the other controls, hence the refresh; the two boxes below
    // affect nothing else on the page.
    on_command(res::aggregate_output_page::do_not_save_box, BN_CLICKED, [this] {
        wizard_.do_not_save = IsDlgButtonChecked(res::aggregate_output_page::do_not_save_box) == BST_CHECKED;
        show_state();
    });
    on_command(res::aggregate_output_page::add_to_map_box, BN_CLICKED, [this] {
        wizard_.add_to_map = IsDlgButtonChecked(res::aggregate_output_page::add_to_map_box) == BST_CHECKED;
    });
    on_command(res::aggregate_output_page::show_result_box, BN_CLICKED, [this] {
        wizard_.show_result = IsDlgButtonChecked(res::aggregate_output_page::show_result_box) == BST_CHECKED;
    });
    on_command(res::aggregate_output_page::select_file_button, BN_CLICKED, [this] { select_file(); });
}

bool CACW_OutputStoragePage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    window()->set_item_icon(res::aggregate_output_page::select_file_button, res::icon::folder);
    return true;
}

// The functions page may have changed the output kind since the last visit, so the controls are
// set anew at each activation.
void CACW_OutputStoragePage::on_activate()
{
    show_state();
}

void CACW_OutputStoragePage::show_state()
{
    // A feature class has to be saved: an earlier "do not save" for a table is withdrawn, and the
    // box is disabled below.
    if (wizard_.output_is_feature_class)
        wizard_.do_not_save = false;
    const bool fc = wizard_.output_is_feature_class;
    const bool saving = !wizard_.do_not_save;
    CheckDlgButton(res::aggregate_output_page::do_not_save_box, saving ? BST_UNCHECKED : BST_CHECKED);
    EnableDlgItem(res::aggregate_output_page::do_not_save_box, !fc);
    for (int id : {res::aggregate_output_page::storage_group, res::aggregate_output_page::select_file_button,
                   res::aggregate_output_page::add_to_map_box, res::aggregate_output_page::show_result_box})
        EnableDlgItem(id, saving);
    // The kind follows from the geometry choice, so just the matching radio button is enabled
    // while saving.
    EnableDlgItem(res::aggregate_output_page::feature_class_radio, saving && fc);
    EnableDlgItem(res::aggregate_output_page::table_radio, saving && !fc);
    if (saving) {
        CheckDlgButton(res::aggregate_output_page::feature_class_radio, fc ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(res::aggregate_output_page::table_radio, fc ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(res::aggregate_output_page::add_to_map_box, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(res::aggregate_output_page::show_result_box, wizard_.show_result ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(res::aggregate_output_page::path_edit, fc ? wizard_.feature_class_path : wizard_.table_path);
    } else {
        // An unsaved result is shown as a table that is opened but not added to the map, which is
        // how run_aggregation treats it. The wizard's own add_to_map and show_result are not
        // touched, so clearing the box brings the user's settings back.
        CheckDlgButton(res::aggregate_output_page::feature_class_radio, BST_UNCHECKED);
        CheckDlgButton(res::aggregate_output_page::table_radio, BST_CHECKED);
        CheckDlgButton(res::aggregate_output_page::add_to_map_box, BST_UNCHECKED);
        CheckDlgButton(res::aggregate_output_page::show_result_box, BST_CHECKED);
        SetDlgItemText(res::aggregate_output_page::path_edit, L"");
    }
}

// An empty path is ignored and the earlier one stays; any other goes to the slot of the current
// kind.
void CACW_OutputStoragePage::set_output_path(const std::wstring& path)
{
    if (path.empty())
        return;
    (wizard_.output_is_feature_class ? wizard_.feature_class_path : wizard_.table_path) = path;
    SetDlgItemText(res::aggregate_output_page::path_edit, path);
}

void CACW_OutputStoragePage::select_file()
{
    velkor::output_request request;
    request.title =
        velkor::load_string(wizard_.output_is_feature_class ? res::str::feature_class_title : res::str::table_title);
    request.button_caption = velkor::load_string(res::str::save_caption);
    request.tables = !wizard_.output_is_feature_class;
    request.default_kind = wizard_.default_storage_type;
    // Without a chosen target the stored path remains as it was.
    if (auto chosen = velkor::catalog_save_output(request))
        set_output_path(utils::dataset_name_to_path(chosen->location, chosen->name));
}

bool CACW_OutputStoragePage::on_next()
{
    if (!wizard_.do_not_save) {
        const std::wstring path = wizard_.output_is_feature_class ? wizard_.feature_class_path : wizard_.table_path;
        if (path.empty()) {
            error_box(velkor::load_string(res::str::name_required));
            return false;
        }
        // The aggregator reads the source while filling the output, so they cannot be the same
        // dataset.
        if (velkor::same_dataset_path(path, wizard_.source_table().get())) {
            error_box(velkor::load_string(res::str::same_as_source));
            return false;
        }
        // The check is made on the container of the target, the path without its last part, since
        // that is what an edit session holds.
        IWorkspacePtr workspace(utils::open_workspace(utils::dir_name(path)));
        if (workspace && utils::is_being_edited(workspace.get())) {
            error_box(velkor::load_string(res::str::being_edited));
            return false;
        }
    }
    // An exception from here on ends in a message and the final false, so the wizard does not
    // proceed with a half-built schema.
    try {
        // The temporary name is made once and reused on later passes. It stays empty when there is
        // no temporary directory or no name could be made, and then the step is refused.
        if (wizard_.do_not_save && wizard_.temp_table_path.empty()) {
            if (wizard_.temp_directory)
                wizard_.temp_table_path = wizard_.temp_directory->temp_file_name(L"dbf");
            if (wizard_.temp_table_path.empty()) {
                error_box(velkor::load_string(res::str::no_temp_file));
                return false;
            }
        }
        // Must come before check_field_names, which reads the fields and the plan.
        wizard_.build_output_schema();
        return check_field_names();
    } catch (const _com_error& error) {
        error_box(velkor::load_string(res::str::com_error_label) + L"\n" + utils::com_error_text(error));
    } catch (...) {
        error_box(velkor::load_string(res::str::unknown_exception));
    }
    return false;
}

// Returns false when the user declines the proposed names; outputs then keep their current names.
bool CACW_OutputStoragePage::check_field_names()
{
    IFieldsPtr validated;
    const std::wstring report =
        utils::check_output_fields(wizard_.target_path(), wizard_.output_fields.get(), validated);
    // An empty report means there is nothing to ask, and the validated fields are adopted
    // directly.
    if (!report.empty()) {
        const std::wstring question = velkor::load_string(res::str::errors_found) + L"\r\n\r\n" + report + L"\r\n\r\n" +
            velkor::load_string(res::str::accept_changes);
        if (velkor::message_box(question, MB_ICONQUESTION | MB_YESNO) != IDYES)
            return false;
        // Entry i of the plan describes output field i, so both are walked together, up to the
        // shorter one.
        for (std::size_t i = 0;
             i < wizard_.output_plan.size() && validated && static_cast<long>(i) < validated->FieldCount(); ++i) {
            // Function and source field together identify an output. If plan entry 3 is Sum (4) of
            // field 5 and validated field 3 is "sum_POPULA", the aggregate {4, 5} takes that name,
            // and the functions page shows it when the user goes back.
            for (auto& entry : wizard_.aggregates) {
                if (entry.function == wizard_.output_plan[i].function &&
                    entry.field_index == wizard_.output_plan[i].field_index)
                    entry.output_name = validated->Field(static_cast<long>(i))->Name();
            }
        }
    }
    // A clone gives the wizard its own editable field set, apart from the checker's object.
    if (validated)
        wizard_.output_fields = IFieldsEditPtr(validated->Clone());
    return true;
}
