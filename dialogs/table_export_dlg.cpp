/*
 * Runs the common part of dialogs that export a table: it offers the focus map's layers and
 * stand-alone tables as sources and keeps the record counts, the use-selected choice and the field
 * list in step with the source. The constructor registers the handlers, and OnInitDialog fills the
 * combo boxes and picks the first source. A change of source, by radio button or combo box, ends
 * in refresh(), which derives everything else anew. Each field row carries its field index as item
 * data, and take_chosen_fields() turns the chosen rows back into those indexes.
 */
#include "dialogs/table_export_dlg.h"

#include "core/map_access.h"
#include "core/resource_text.h"
#include "core_ui/definition_rows.h"
#include "dialogs/handler_failure.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Short integer to object id: the types a text or a sheet cell can hold.
bool exportable(esriFieldType type)
{
    // The range test leans on the numeric order of esriFieldType: small integer is 0 and object id
    // is 6, with string 4 and date 5 between them. Geometry 7, blob 8 and the later types, such as
    // GUID, fall outside.
    return type >= esriFieldTypeSmallInteger && type <= esriFieldTypeOID;
}

long selected_records(const IAttributeTablePtr& source)
{
    // A source that offers no selection interface, or has no selection set, counts as 0 selected,
    // which makes refresh() clear and disable the use-selected box.
    ITableSelectionPtr selection{source};
    ISelectionSetPtr set = selection ? selection->SelectionSet() : nullptr;
    return set ? set->Count() : 0;
}

}  // namespace

table_export_dlg_base::table_export_dlg_base(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                             const utils::filter_pred<ILayerPtr>* layer_filter, std::int32_t,
                                             const table_export_controls& controls)
    : esri_dialog_base(resource_id, parent, document_), ids(controls), layer_list_(layer_filter)
{
    help_id = resource_id;
    on_command(ids.layer_radio, BN_CLICKED, guarded_handler([this] { source_button_clicked(true); }));
    on_command(ids.table_radio, BN_CLICKED, guarded_handler([this] { source_button_clicked(false); }));
    on_command(ids.layer_list, CBN_SELCHANGE, guarded_handler([this] { refresh(); }));
    on_command(ids.table_list, CBN_SELCHANGE, guarded_handler([this] { refresh(); }));
    // The member follows the box at each click, so the choice can be read after OK without asking
    // the window.
    on_command(ids.use_selected, BN_CLICKED,
               [this] { use_selected = IsDlgButtonChecked(ids.use_selected) == BST_CHECKED; });
    // The virtual call is made when the message arrives, not during construction, so a derived
    // dialog's override runs although the base class registers the handler.
    on_command(ids.field_list, LBN_SELCHANGE, [this] { update_field_count(); });
}

bool table_export_dlg_base::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    IMapPtr map = document ? document->FocusMap() : nullptr;
    // The combo box objects are bound to the dialog's controls before set_map gives them content,
    // and the two counts below are read after that.
    layer_list_.SubclassDlgItem(ids.layer_list, *this);
    layer_list_.attach_image_list();
    layer_list_.set_map(map.get());
    table_list_.SubclassDlgItem(ids.table_list, *this);
    table_list_.set_map(map.get());

    const bool has_layers = layer_list_.GetCount() > 0;
    const bool has_tables = table_list_.GetCount() > 0;
    w.enable_item(ids.layer_radio, has_layers);
    w.show_item(ids.layer_list, has_layers);
    w.enable_item(ids.table_radio, has_tables);
    w.show_item(ids.table_list, has_tables);
    CheckDlgButton(ids.layer_radio, BST_UNCHECKED);
    CheckDlgButton(ids.table_radio, BST_UNCHECKED);

    // The layer or table chosen in the table of contents comes first.
    bool layer_source = true;
    // A chosen layer wins over a chosen table: the table is asked for when no layer was found or
    // the map has no layers to offer.
    ILayerPtr contents_layer = has_layers ? utils::selected_layer(document.get()) : nullptr;
    if (contents_layer) {
        layer_list_.select_layer(contents_layer.get());
    } else if (IStandaloneTablePtr contents_table = utils::selected_table(document.get())) {
        table_list_.select_table(contents_table.get());
        layer_source = false;
    }
    CheckDlgButton(layer_source ? ids.layer_radio : ids.table_radio, BST_CHECKED);
    w.enable_item(ids.layer_list, layer_source);
    w.enable_item(ids.table_list, !layer_source);
    // The trailing parentheses run the wrapped refresh() at once, so the first fill takes the same
    // path as a later click. The radio buttons must be checked by now, because refresh() reads
    // them to find the source.
    guarded_handler([this] { refresh(); })();
    return true;
}

void table_export_dlg_base::source_button_clicked(bool layer)
{
    EnableDlgItem(ids.layer_list, layer);
    EnableDlgItem(ids.table_list, !layer);
    refresh();
}

void table_export_dlg_base::refresh()
{
    const bool layer_source = IsDlgButtonChecked(ids.layer_radio) == BST_CHECKED;
    if (layer_source)
        source_ = IAttributeTablePtr(layer_list_.selected_layer());
    else
        source_ = IAttributeTablePtr(table_list_.selected_table());
    // Without a source there is nothing to export: OK waits for one.
    EnableDlgItem(IDOK, static_cast<bool>(source_));

    // With 3 of 120 rows selected the label reads "(3/120 ", then the loaded word and ")". Without
    // a source the selected count is 0.
    const long selected = source_ ? selected_records(source_) : 0;
    const long total = mfc_utils::rows_left_by_definition(source_.get());
    SetDlgItemText(ids.record_counts,
                   L"(" + std::to_wstring(selected) + L"/" + std::to_wstring(total) + L" " +
                       load_string(res::str::selected_word) + L")");
    // Each new source overwrites the user's earlier choice: the box is checked when the source has
    // selected records, and cleared and disabled when it has none.
    use_selected = selected != 0;
    SetDlgItemText(ids.use_selected,
                   load_string(layer_source ? res::str::use_selected_features : res::str::use_selected_records));
    CheckDlgButton(ids.use_selected, use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(ids.use_selected, use_selected);
    fill_field_list();
}

// Lists the exportable fields, with each one's index in the source as item data. Row numbers and
// field indexes drift apart once a field is skipped: with an object id at 0, a geometry at 1 and a
// string at 2, the rows are 0 and 1 but their data are 0 and 2.
void table_export_dlg_base::fill_field_list()
{
    ui::dialog_window& w = *window();
    w.reset_items(ids.field_list);
    ITablePtr table = source_ ? source_->AttributeTable() : nullptr;
    IFieldsPtr fields = table ? table->Fields() : nullptr;
    for (long i = 0; fields && i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        if (exportable(field->Type()))
            w.add_item(ids.field_list, field->Name(), static_cast<std::intptr_t>(i));
    }
    update_field_count();
}

std::size_t table_export_dlg_base::chosen_field_count() const
{
    return window() ? window()->selected_indexes(ids.field_list).size() : 0;
}

void table_export_dlg_base::update_field_count()
{
    // chosen_field_count() copes with a missing window, but item_count() below goes through the
    // pointer directly.
    if (!has_window())
        return;
    SetDlgItemText(ids.field_counts,
                   format_string_2(res::str::fields_selected, std::to_wstring(chosen_field_count()),
                                   std::to_wstring(window()->item_count(ids.field_list))));
}

bool table_export_dlg_base::take_chosen_fields()
{
    const std::vector<int> rows = window()->selected_indexes(ids.field_list);
    if (rows.empty()) {
        show_error_box(load_string(res::str::no_field_chosen));
        return false;
    }
    // Cleared after the empty check, so a refused attempt leaves the earlier indexes as they were.
    // In the example of fill_field_list(), choosing row 1 stores index 2.
    field_indexes.clear();
    for (int row : rows)
        field_indexes.push_back(static_cast<std::int32_t>(window()->item_data(ids.field_list, row)));
    return true;
}

}  // namespace velkor
