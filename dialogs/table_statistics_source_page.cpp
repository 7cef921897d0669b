/*
 * Lets the user choose the table to describe and where the result goes, and writes the choices
 * straight into the shared wizard object. Setup fills both combo boxes from the focus map, picks a
 * start source and ends in source_changed, which later changes of the source also call. That
 * method resets the selected-records choice and reads the field list anew, so it must run whenever
 * the source differs. The output options pass through do_not_save_clicked, which shows forced
 * values without losing the stored ones. Next is allowed only when the wizard's check_output
 * agrees.
 */
#include "core_ui/catalog_save_dialog.h"
#include "core_ui/dialog_framework.h"
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/output_naming.h"
#include "core_ui/output_questions.h"
#include "core/resource_text.h"
#include "dialogs/table_statistics_dlg.h"
#include "dialogs/table_statistics_pages.h"
#include "platform/geodatabase/table.h"
#include "platform/ui/scoped_value.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

CTSW_DataSourcePage::CTSW_DataSourcePage(CTableStatisticsDlg& wizard)
    : CWizardBasePage(res::table_statistics_source_page::IDD,
                      velkor::dialog_script(res::table_statistics_source_page::IDD)),
      wizard_(wizard)
{
    on_command(res::table_statistics_source_page::layer_combo, CBN_SELCHANGE, [this] { source_changed(); });
    on_command(res::table_statistics_source_page::table_combo, CBN_SELCHANGE, [this] { source_changed(); });
    // Both radio buttons share this handler. The combo box of the other kind is disabled, and the
    // source is read again because switching kind changes it even if neither combo box moved.
    const auto radio = [this] {
        const bool layer = IsDlgButtonChecked(res::table_statistics_source_page::layer_radio) == BST_CHECKED;
        EnableDlgItem(res::table_statistics_source_page::layer_combo, layer);
        EnableDlgItem(res::table_statistics_source_page::table_combo, !layer);
        source_changed();
    };
    on_command(res::table_statistics_source_page::layer_radio, BN_CLICKED, radio);
    on_command(res::table_statistics_source_page::table_radio, BN_CLICKED, radio);
    on_command(res::table_statistics_source_page::use_selected_box, BN_CLICKED, [this] {
        wizard_.use_selected = IsDlgButtonChecked(res::table_statistics_source_page::use_selected_box) == BST_CHECKED;
        wizard_.refresh_summary();
    });
    on_command(res::table_statistics_source_page::add_to_map_box, BN_CLICKED, [this] {
        wizard_.add_to_map = IsDlgButtonChecked(res::table_statistics_source_page::add_to_map_box) == BST_CHECKED;
        wizard_.refresh_summary();
    });
    on_command(res::table_statistics_source_page::do_not_save_box, BN_CLICKED, [this] { do_not_save_clicked(true); });
    on_command(res::table_statistics_source_page::show_result_box, BN_CLICKED, [this] { show_result_clicked(); });
    on_command(res::table_statistics_source_page::select_file_button, BN_CLICKED, [this] { select_file(); });
}

bool CTSW_DataSourcePage::OnInitDialog()
{
    CWizardBasePage::OnInitDialog();
    const ui::scoped_value initialising(initialising_, true);
    // The combo boxes must be attached to their dialog items before they get an image list, filter
    // or map.
    records_.SubclassDlgItem(res::table_statistics_source_page::records_label, *this);
    layer_combo_.SubclassDlgItem(res::table_statistics_source_page::layer_combo, *this);
    table_combo_.SubclassDlgItem(res::table_statistics_source_page::table_combo, *this);
    layer_combo_.attach_image_list();
    IMapPtr map = wizard_.document ? wizard_.document->FocusMap() : nullptr;
    // The filter goes in before the map, so it is in force when the map is set.
    layer_combo_.set_filter(wizard_.layer_filter.get());
    layer_combo_.set_map(map.get());
    table_combo_.set_map(map.get());
    // Counted after the maps are set, since the items come from there. A kind with no items has
    // its radio button disabled and its combo box hidden.
    const bool has_layers = window()->item_count(res::table_statistics_source_page::layer_combo) > 0;
    const bool has_tables = window()->item_count(res::table_statistics_source_page::table_combo) > 0;
    EnableDlgItem(res::table_statistics_source_page::layer_radio, has_layers);
    window()->show_item(res::table_statistics_source_page::layer_combo, has_layers);
    EnableDlgItem(res::table_statistics_source_page::table_radio, has_tables);
    window()->show_item(res::table_statistics_source_page::table_combo, has_tables);
    ILayerPtr selected_layer = has_layers ? utils::selected_layer(wizard_.document) : nullptr;
    // A selected layer takes precedence: the selected table is asked for only when no layer was
    // found.
    IStandaloneTablePtr selected_table = selected_layer ? nullptr : utils::selected_table(wizard_.document);
    if (selected_layer) {
        layer_combo_.select_layer(selected_layer.get());
        CheckDlgButton(res::table_statistics_source_page::layer_radio, BST_CHECKED);
    } else if (selected_table) {
        table_combo_.select_table(selected_table.get());
        CheckDlgButton(res::table_statistics_source_page::table_radio, BST_CHECKED);
    } else {
        CheckDlgButton(res::table_statistics_source_page::layer_radio, BST_CHECKED);
    }
    CheckDlgButton(res::table_statistics_source_page::add_to_map_box, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::table_statistics_source_page::show_result_box,
                   wizard_.show_result ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::table_statistics_source_page::do_not_save_box,
                   wizard_.save_result ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemText(res::table_statistics_source_page::path_edit, wizard_.output_path);
    // Applies the forced states of an unsaved result on top of the boxes just set. No summary
    // refresh is needed here, as source_changed below does one.
    do_not_save_clicked(false);
    const bool layer = IsDlgButtonChecked(res::table_statistics_source_page::layer_radio) == BST_CHECKED;
    EnableDlgItem(res::table_statistics_source_page::layer_combo, layer);
    EnableDlgItem(res::table_statistics_source_page::table_combo, !layer);
    source_changed();
    window()->set_item_icon(res::table_statistics_source_page::select_file_button, res::icon::folder);
    return true;
}

// Reads the combo box of the active kind only, so a choice left in the other one has no effect.
void CTSW_DataSourcePage::source_changed()
{
    wizard_.source_is_layer = IsDlgButtonChecked(res::table_statistics_source_page::layer_radio) == BST_CHECKED;
    if (wizard_.source_is_layer) {
        SetDlgItemText(res::table_statistics_source_page::use_selected_box,
                       velkor::load_string(res::str::use_selected_features));
        wizard_.source = IAttributeTablePtr(layer_combo_.selected_layer());
    } else {
        SetDlgItemText(res::table_statistics_source_page::use_selected_box,
                       velkor::load_string(res::str::use_selected_records));
        wizard_.source = IAttributeTablePtr(table_combo_.selected_table());
    }
    records_.attribute_table(wizard_.source.get());
    // The choice restarts with each source: with 5 selected records the box is checked and
    // enabled, with 0 it is cleared and disabled. An earlier choice by the user is not kept.
    wizard_.use_selected = records_.selected_records() != 0;
    CheckDlgButton(res::table_statistics_source_page::use_selected_box,
                   wizard_.use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::table_statistics_source_page::use_selected_box, wizard_.use_selected);
    ITablePtr table = wizard_.source_fields_table();
    // A missing table passes null, which empties the list instead of leaving the fields of the
    // previous source.
    wizard_.fields.read(table ? table->Fields().get() : nullptr);
    wizard_.fields_changed = true;
    wizard_.refresh_summary();
}

// The wizard's add_to_map and show_result are left alone while the boxes show forced values.
// Checking and then clearing this box therefore brings back what the user had chosen.
void CTSW_DataSourcePage::do_not_save_clicked(bool refresh)
{
    wizard_.save_result = IsDlgButtonChecked(res::table_statistics_source_page::do_not_save_box) != BST_CHECKED;
    if (!wizard_.save_result) {
        CheckDlgButton(res::table_statistics_source_page::add_to_map_box, BST_UNCHECKED);
        CheckDlgButton(res::table_statistics_source_page::show_result_box, BST_CHECKED);
        EnableDlgItem(res::table_statistics_source_page::show_result_box, false);
    } else {
        CheckDlgButton(res::table_statistics_source_page::add_to_map_box,
                       wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(res::table_statistics_source_page::show_result_box,
                       wizard_.show_result ? BST_CHECKED : BST_UNCHECKED);
        EnableDlgItem(res::table_statistics_source_page::show_result_box, true);
    }
    // Without a saved result there is no path to edit and nothing to add to the map.
    for (int id : {res::table_statistics_source_page::add_to_map_box,
                   res::table_statistics_source_page::select_file_button, res::table_statistics_source_page::path_edit,
                   res::table_statistics_source_page::path_label, res::table_statistics_source_page::output_group})
        EnableDlgItem(id, wizard_.save_result);
    if (refresh)
        wizard_.refresh_summary();
}

void CTSW_DataSourcePage::show_result_clicked()
{
    const bool checked = IsDlgButtonChecked(res::table_statistics_source_page::show_result_box) == BST_CHECKED;
    // Turning the display off is refused for an unsaved result, which would then be neither stored
    // nor seen.
    if (checked || wizard_.save_result) {
        wizard_.show_result = checked;
        wizard_.refresh_summary();
        return;
    }
    velkor::message_box(velkor::load_string(res::str::cannot_turn_off), MB_ICONHAND);
    // Puts the check mark back, as the click has already cleared it; the stored value was not
    // touched.
    CheckDlgButton(res::table_statistics_source_page::show_result_box, BST_CHECKED);
}

void CTSW_DataSourcePage::set_output_path(const std::wstring& path)
{
    // An empty path keeps the present one.
    if (path.empty())
        return;
    wizard_.output_path = path;
    SetDlgItemText(res::table_statistics_source_page::path_edit, path);
    wizard_.refresh_summary();
}

void CTSW_DataSourcePage::select_file()
{
    velkor::output_request request;
    request.title = velkor::load_string(res::str::table_statistics_name_new_table);
    request.button_caption = velkor::load_string(res::str::save_caption);
    request.tables = true;
    request.default_kind = wizard_.default_storage_type;
    // A browse_output callback, when set, replaces the dialog; either way an empty answer leaves
    // the path as it was.
    const auto chosen = wizard_.browse_output ? wizard_.browse_output(request) : velkor::catalog_save_output(request);
    if (chosen)
        set_output_path(utils::dataset_name_to_path(chosen->location, chosen->name));
}

bool CTSW_DataSourcePage::on_next()
{
    return wizard_.check_output();
}
