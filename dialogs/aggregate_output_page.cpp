#include "core/catalog_save_dialog.h"
#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils_check.h"
#include "core/output_naming.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/temp_folder.h"
#include "core/value_text.h"
#include "core/workspace_utils.h"
#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_pages.h"
#include "dialogs/same_path.h"
#include "platform/com/com_error.h"

namespace {

constexpr int path_edit = 10701;
constexpr int feature_class_radio = 10702;
constexpr int table_radio = 10703;
constexpr int do_not_save_box = 10704;
constexpr int storage_group = 10705;
constexpr int add_to_map_box = 10706;
constexpr int select_file_button = 10707;
constexpr int show_result_box = 10708;
constexpr unsigned save_caption = 15312;
constexpr unsigned feature_class_title = 15313;
constexpr unsigned table_title = 15314;
constexpr unsigned name_required = 15315;
constexpr unsigned same_as_source = 15316;
constexpr unsigned being_edited = 15317;
constexpr unsigned no_temp_file = 15318;
constexpr unsigned com_error_label = 15319;
constexpr unsigned unknown_exception = 15320;
constexpr unsigned errors_found = 15321;
constexpr unsigned accept_changes = 15322;
constexpr unsigned folder_icon = 10003;

void error_box(const std::wstring& text)
{
    velkor::message_box(text, MB_ICONHAND);
}

}  // namespace

CACW_OutputStoragePage::CACW_OutputStoragePage(CAggregateDlg& wizard) : wizard_page_img(10700, 10709, 10110), wizard_(wizard)
{
    on_command(feature_class_radio, BN_CLICKED, [this] {
        wizard_.output_is_feature_class = true;
        SetDlgItemText(path_edit, wizard_.feature_class_path);
    });
    on_command(table_radio, BN_CLICKED, [this] {
        wizard_.output_is_feature_class = false;
        SetDlgItemText(path_edit, wizard_.table_path);
    });
    on_command(do_not_save_box, BN_CLICKED, [this] {
        wizard_.do_not_save = IsDlgButtonChecked(do_not_save_box) == BST_CHECKED;
        show_state();
    });
    on_command(add_to_map_box, BN_CLICKED, [this] { wizard_.add_to_map = IsDlgButtonChecked(add_to_map_box) == BST_CHECKED; });
    on_command(show_result_box, BN_CLICKED, [this] { wizard_.show_result = IsDlgButtonChecked(show_result_box) == BST_CHECKED; });
    on_command(select_file_button, BN_CLICKED, [this] { select_file(); });
}

bool CACW_OutputStoragePage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    window()->set_item_icon(select_file_button, folder_icon);
    return true;
}

void CACW_OutputStoragePage::on_activate()
{
    show_state();
}

void CACW_OutputStoragePage::show_state()
{
    if (wizard_.output_is_feature_class)
        wizard_.do_not_save = false;
    const bool fc = wizard_.output_is_feature_class;
    const bool saving = !wizard_.do_not_save;
    CheckDlgButton(do_not_save_box, saving ? BST_UNCHECKED : BST_CHECKED);
    EnableDlgItem(do_not_save_box, !fc);
    for (int id : {storage_group, select_file_button, add_to_map_box, show_result_box})
        EnableDlgItem(id, saving);
    EnableDlgItem(feature_class_radio, saving && fc);
    EnableDlgItem(table_radio, saving && !fc);
    if (saving) {
        CheckDlgButton(feature_class_radio, fc ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(table_radio, fc ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(add_to_map_box, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(show_result_box, wizard_.show_result ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(path_edit, fc ? wizard_.feature_class_path : wizard_.table_path);
    } else {
        CheckDlgButton(feature_class_radio, BST_UNCHECKED);
        CheckDlgButton(table_radio, BST_CHECKED);
        CheckDlgButton(add_to_map_box, BST_UNCHECKED);
        CheckDlgButton(show_result_box, BST_CHECKED);
        SetDlgItemText(path_edit, L"");
    }
}

void CACW_OutputStoragePage::set_output_path(const std::wstring& path)
{
    if (path.empty())
        return;
    (wizard_.output_is_feature_class ? wizard_.feature_class_path : wizard_.table_path) = path;
    SetDlgItemText(path_edit, path);
}

void CACW_OutputStoragePage::select_file()
{
    velkor::output_request request;
    request.title = velkor::load_string(wizard_.output_is_feature_class ? feature_class_title : table_title);
    request.button_caption = velkor::load_string(save_caption);
    request.tables = !wizard_.output_is_feature_class;
    request.default_kind = wizard_.default_storage_type;
    if (auto chosen = velkor::catalog_save_output(request))
        set_output_path(utils::dataset_name_to_path(chosen->location, chosen->name));
}

bool CACW_OutputStoragePage::on_next()
{
    if (!wizard_.do_not_save) {
        const std::wstring path = wizard_.output_is_feature_class ? wizard_.feature_class_path : wizard_.table_path;
        if (path.empty()) {
            error_box(velkor::load_string(name_required));
            return false;
        }
        if (velkor::same_dataset_path(path, wizard_.source_table().get())) {
            error_box(velkor::load_string(same_as_source));
            return false;
        }
        IWorkspacePtr workspace(utils::open_workspace(utils::dir_name(path)));
        if (workspace && utils::is_being_edited(workspace.get())) {
            error_box(velkor::load_string(being_edited));
            return false;
        }
    }
    try {
        if (wizard_.do_not_save && wizard_.temp_table_path.empty()) {
            if (wizard_.temp_directory)
                wizard_.temp_table_path = wizard_.temp_directory->temp_file_name(L"dbf");
            if (wizard_.temp_table_path.empty()) {
                error_box(velkor::load_string(no_temp_file));
                return false;
            }
        }
        wizard_.build_output_schema();
        return check_field_names();
    } catch (const _com_error& error) {
        error_box(velkor::load_string(com_error_label) + L"\n" + utils::com_error_text(error));
    } catch (...) {
        error_box(velkor::load_string(unknown_exception));
    }
    return false;
}

bool CACW_OutputStoragePage::check_field_names()
{
    IFieldsPtr validated;
    const std::wstring report = utils::check_output_fields(wizard_.target_path(), wizard_.output_fields.get(), validated);
    if (!report.empty()) {
        const std::wstring question = velkor::load_string(errors_found) + L"\r\n\r\n" + report + L"\r\n\r\n" + velkor::load_string(accept_changes);
        if (velkor::message_box(question, MB_ICONQUESTION | MB_YESNO) != IDYES)
            return false;
        for (std::size_t i = 0; i < wizard_.output_plan.size() && validated && static_cast<long>(i) < validated->FieldCount(); ++i) {
            for (auto& entry : wizard_.aggregates) {
                if (entry.function == wizard_.output_plan[i].function && entry.field_index == wizard_.output_plan[i].field_index)
                    entry.output_name = validated->Field(static_cast<long>(i))->Name();
            }
        }
    }
    if (validated)
        wizard_.output_fields = IFieldsEditPtr(validated->Clone());
    return true;
}
