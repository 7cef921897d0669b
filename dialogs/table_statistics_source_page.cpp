#include "core/catalog_save_dialog.h"
#include "core/dialog_framework.h"
#include "core/map_access.h"
#include "core/output_naming.h"
#include "core/resource_text.h"
#include "dialogs/table_statistics_dlg.h"
#include "dialogs/table_statistics_pages.h"
#include "platform/geodatabase/table.h"
#include "platform/ui/scoped_value.h"

namespace {

constexpr int layer_radio = 14901;
constexpr int layer_combo = 14902;
constexpr int table_radio = 14903;
constexpr int table_combo = 14904;
constexpr int use_selected_box = 14905;
constexpr int records_label = 14906;
constexpr int path_edit = 14908;
constexpr int add_to_map_box = 14909;
constexpr int select_file_button = 14910;
constexpr int show_result_box = 14911;
constexpr int do_not_save_box = 14912;
constexpr int path_label = 14913;
constexpr int output_group = 14914;
constexpr unsigned cannot_turn_off = 15781;
constexpr unsigned use_selected_features = 18001;
constexpr unsigned use_selected_records = 18002;
constexpr unsigned folder_icon = 10003;

}  // namespace

CTSW_DataSourcePage::CTSW_DataSourcePage(CTableStatisticsDlg& wizard)
    : CWizardBasePage(14900, velkor::dialog_script(14900)), wizard_(wizard)
{
    on_command(layer_combo, CBN_SELCHANGE, [this] { source_changed(); });
    on_command(table_combo, CBN_SELCHANGE, [this] { source_changed(); });
    const auto radio = [this] {
        const bool layer = IsDlgButtonChecked(layer_radio) == BST_CHECKED;
        EnableDlgItem(layer_combo, layer);
        EnableDlgItem(table_combo, !layer);
        source_changed();
    };
    on_command(layer_radio, BN_CLICKED, radio);
    on_command(table_radio, BN_CLICKED, radio);
    on_command(use_selected_box, BN_CLICKED, [this] {
        wizard_.use_selected = IsDlgButtonChecked(use_selected_box) == BST_CHECKED;
        wizard_.refresh_summary();
    });
    on_command(add_to_map_box, BN_CLICKED, [this] {
        wizard_.add_to_map = IsDlgButtonChecked(add_to_map_box) == BST_CHECKED;
        wizard_.refresh_summary();
    });
    on_command(do_not_save_box, BN_CLICKED, [this] { do_not_save_clicked(true); });
    on_command(show_result_box, BN_CLICKED, [this] { show_result_clicked(); });
    on_command(select_file_button, BN_CLICKED, [this] { select_file(); });
}

bool CTSW_DataSourcePage::OnInitDialog()
{
    CWizardBasePage::OnInitDialog();
    const ui::scoped_value initialising(initialising_, true);
    records_.SubclassDlgItem(records_label, *this);
    layer_combo_.SubclassDlgItem(layer_combo, *this);
    table_combo_.SubclassDlgItem(table_combo, *this);
    layer_combo_.attach_image_list();
    IMapPtr map = wizard_.document ? wizard_.document->FocusMap() : nullptr;
    layer_combo_.set_filter(wizard_.layer_filter.get());
    layer_combo_.set_map(map.get());
    table_combo_.set_map(map.get());
    const bool has_layers = window()->item_count(layer_combo) > 0;
    const bool has_tables = window()->item_count(table_combo) > 0;
    EnableDlgItem(layer_radio, has_layers);
    window()->show_item(layer_combo, has_layers);
    EnableDlgItem(table_radio, has_tables);
    window()->show_item(table_combo, has_tables);
    ILayerPtr selected_layer = has_layers ? utils::selected_layer(wizard_.document) : nullptr;
    IStandaloneTablePtr selected_table = selected_layer ? nullptr : utils::selected_table(wizard_.document);
    if (selected_layer) {
        layer_combo_.select_layer(selected_layer.get());
        CheckDlgButton(layer_radio, BST_CHECKED);
    } else if (selected_table) {
        table_combo_.select_table(selected_table.get());
        CheckDlgButton(table_radio, BST_CHECKED);
    } else {
        CheckDlgButton(layer_radio, BST_CHECKED);
    }
    CheckDlgButton(add_to_map_box, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(show_result_box, wizard_.show_result ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(do_not_save_box, wizard_.save_result ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemText(path_edit, wizard_.output_path);
    do_not_save_clicked(false);
    const bool layer = IsDlgButtonChecked(layer_radio) == BST_CHECKED;
    EnableDlgItem(layer_combo, layer);
    EnableDlgItem(table_combo, !layer);
    source_changed();
    window()->set_item_icon(select_file_button, folder_icon);
    return true;
}

void CTSW_DataSourcePage::source_changed()
{
    wizard_.source_is_layer = IsDlgButtonChecked(layer_radio) == BST_CHECKED;
    if (wizard_.source_is_layer) {
        SetDlgItemText(use_selected_box, velkor::load_string(use_selected_features));
        wizard_.source = IAttributeTablePtr(layer_combo_.selected_layer());
    } else {
        SetDlgItemText(use_selected_box, velkor::load_string(use_selected_records));
        wizard_.source = IAttributeTablePtr(table_combo_.selected_table());
    }
    records_.attribute_table(wizard_.source.get());
    wizard_.use_selected = records_.selected_records() != 0;
    CheckDlgButton(use_selected_box, wizard_.use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(use_selected_box, wizard_.use_selected);
    ITablePtr table = wizard_.source_fields_table();
    wizard_.fields.read(table ? table->Fields().get() : nullptr);
    wizard_.fields_changed = true;
    wizard_.refresh_summary();
}

void CTSW_DataSourcePage::do_not_save_clicked(bool refresh)
{
    wizard_.save_result = IsDlgButtonChecked(do_not_save_box) != BST_CHECKED;
    if (!wizard_.save_result) {
        CheckDlgButton(add_to_map_box, BST_UNCHECKED);
        CheckDlgButton(show_result_box, BST_CHECKED);
        EnableDlgItem(show_result_box, false);
    } else {
        CheckDlgButton(add_to_map_box, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(show_result_box, wizard_.show_result ? BST_CHECKED : BST_UNCHECKED);
        EnableDlgItem(show_result_box, true);
    }
    for (int id : {add_to_map_box, select_file_button, path_edit, path_label, output_group})
        EnableDlgItem(id, wizard_.save_result);
    if (refresh)
        wizard_.refresh_summary();
}

void CTSW_DataSourcePage::show_result_clicked()
{
    const bool checked = IsDlgButtonChecked(show_result_box) == BST_CHECKED;
    if (checked || wizard_.save_result) {
        wizard_.show_result = checked;
        wizard_.refresh_summary();
        return;
    }
    velkor::message_box(velkor::load_string(cannot_turn_off), MB_ICONHAND);
    CheckDlgButton(show_result_box, BST_CHECKED);
}

void CTSW_DataSourcePage::set_output_path(const std::wstring& path)
{
    if (path.empty())
        return;
    wizard_.output_path = path;
    SetDlgItemText(path_edit, path);
    wizard_.refresh_summary();
}

void CTSW_DataSourcePage::select_file()
{
    velkor::output_request request;
    request.title = L"Name new table";
    request.button_caption = velkor::load_string(15312);
    request.tables = true;
    request.default_kind = wizard_.default_storage_type;
    const auto chosen = wizard_.browse_output ? wizard_.browse_output(request) : velkor::catalog_save_output(request);
    if (chosen)
        set_output_path(utils::dataset_name_to_path(chosen->location, chosen->name));
}

bool CTSW_DataSourcePage::on_next()
{
    return wizard_.check_output();
}
