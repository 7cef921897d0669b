/*
 * Lets the user pick what to aggregate, a map layer or a stand-alone table, and writes the choice
 * straight into the wizard's public members. OnInitDialog fills both lists, settles the starting
 * kind and hands over to show_kind, which shows one list and calls update_source. The list and
 * radio button handlers go through the same path, so the wizard follows each change at once.
 * on_next then checks the source and brings the shape type and geometry choice into line with it.
 */
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/carto/ilayer.h"
#include "platform/geodatabase/table.h"
#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_pages.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

}  // namespace

CACW_DataSourcePage::CACW_DataSourcePage(CAggregateDlg& wizard)
    : wizard_page_img(res::aggregate_data_source_page::IDD, res::aggregate_data_source_page::picture,
                      res::bmp::aggregate_source_side),
      wizard_(wizard)
{
    on_command(res::aggregate_data_source_page::layer_combo, CBN_SELCHANGE, [this] { update_source(); });
    on_command(res::aggregate_data_source_page::table_combo, CBN_SELCHANGE, [this] { update_source(); });
    on_command(res::aggregate_data_source_page::layer_radio, BN_CLICKED, [this] {
        wizard_.source_is_layer = true;
        show_kind();
    });
    on_command(res::aggregate_data_source_page::table_radio, BN_CLICKED, [this] {
        wizard_.source_is_layer = false;
        show_kind();
    });
    on_command(res::aggregate_data_source_page::use_selected_box, BN_CLICKED, [this] {
        wizard_.use_selected = IsDlgButtonChecked(res::aggregate_data_source_page::use_selected_box) == BST_CHECKED;
    });
}

bool CACW_DataSourcePage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    records_.SubclassDlgItem(res::aggregate_data_source_page::records_label, *this);
    layer_combo_.SubclassDlgItem(res::aggregate_data_source_page::layer_combo, *this);
    layer_combo_.attach_image_list();
    table_combo_.SubclassDlgItem(res::aggregate_data_source_page::table_combo, *this);
    IMapPtr map = wizard_.document ? wizard_.document->FocusMap() : nullptr;
    layer_combo_.set_filter(wizard_.layer_filter.get());
    layer_combo_.set_map(map.get());
    table_combo_.set_map(map.get());

    // The counts are taken once the filter and the map are set; a kind with no entries gets its
    // radio button disabled.
    const bool has_layers = window()->item_count(res::aggregate_data_source_page::layer_combo) > 0;
    const bool has_tables = window()->item_count(res::aggregate_data_source_page::table_combo) > 0;
    EnableDlgItem(res::aggregate_data_source_page::layer_radio, has_layers);
    EnableDlgItem(res::aggregate_data_source_page::table_radio, has_tables);
    // Moves away from a kind that has no entries. With neither layers nor tables, the first test
    // sets the flag to false and the second sets it back to true, so the page ends up on the layer
    // side.
    if (!has_layers && wizard_.source_is_layer)
        wizard_.source_is_layer = false;
    if (!has_tables && !wizard_.source_is_layer)
        wizard_.source_is_layer = true;

    // Several selected items change nothing.
    constexpr auto single = utils::several_selected::none;
    // A selected layer wins over a selected table, and either one overrides the kind settled
    // above.
    if (ILayerPtr layer = utils::selected_layer(wizard_.document, nullptr, single)) {
        layer_combo_.select_layer(layer.get());
        wizard_.source_is_layer = true;
    } else if (IStandaloneTablePtr table = utils::selected_table(wizard_.document, nullptr, single)) {
        table_combo_.select_table(table.get());
        wizard_.source_is_layer = false;
    }
    // Has to come last: it ends in update_source, which reads the selections just made in the
    // lists.
    show_kind();
    return true;
}

// Callers set source_is_layer first, since the buttons and the visible list are derived from it.
void CACW_DataSourcePage::show_kind()
{
    const bool layer = wizard_.source_is_layer;
    CheckDlgButton(res::aggregate_data_source_page::layer_radio, layer ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::aggregate_data_source_page::table_radio, layer ? BST_UNCHECKED : BST_CHECKED);
    window()->show_item(res::aggregate_data_source_page::layer_combo, layer);
    window()->show_item(res::aggregate_data_source_page::table_combo, !layer);
    update_source();
}

// Replaces only the pointer of the current kind. The other one keeps its earlier value, so readers
// must go by source_is_layer, as source_table does.
void CACW_DataSourcePage::update_source()
{
    if (wizard_.source_is_layer) {
        SetDlgItemText(res::aggregate_data_source_page::use_selected_box,
                       velkor::load_string(res::str::use_selected_features));
        wizard_.feature_layer = IFeatureLayerPtr(layer_combo_.selected_layer());
        records_.attribute_table(IAttributeTablePtr(wizard_.feature_layer).get());
    } else {
        SetDlgItemText(res::aggregate_data_source_page::use_selected_box,
                       velkor::load_string(res::str::use_selected_records));
        wizard_.standalone_table = table_combo_.selected_table();
        records_.attribute_table(IAttributeTablePtr(wizard_.standalone_table).get());
    }
    // The count comes from the label, which must already point at the new source. Each change of
    // source sets the box afresh: 12 selected records give a checked, enabled box, 0 gives an
    // unchecked, disabled one.
    wizard_.selected_count = records_.selected_records();
    wizard_.use_selected = wizard_.selected_count != 0;
    CheckDlgButton(res::aggregate_data_source_page::use_selected_box,
                   wizard_.use_selected ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::aggregate_data_source_page::use_selected_box, wizard_.use_selected);
}

bool CACW_DataSourcePage::on_next()
{
    // Also covers a null layer, so feature_layer can be dereferenced below.
    if (!wizard_.source_fields()) {
        velkor::message_box(velkor::load_string(res::str::incorrect_datasource), MB_ICONHAND);
        return false;
    }
    if (wizard_.source_is_layer) {
        IFeatureClassPtr feature_class = wizard_.feature_layer->FeatureClass();
        const esriGeometryType shape_type = feature_class ? feature_class->ShapeType() : esriGeometryNull;
        // The geometry choice survives as long as the shape type stays the same. A new type resets
        // it to 1, because the old choice may not be offered for that type.
        if (shape_type != wizard_.source_shape_type) {
            wizard_.source_shape_type = shape_type;
            wizard_.geometry_choice = 1;
        }
    } else {
        // Forgetting the type means that going from a polygon layer to a table and back counts as
        // a change, and the choice returns to 1.
        wizard_.source_shape_type = esriGeometryNull;
    }
    // Without shapes, 0 is the one choice offered; this also catches a layer that has no feature
    // class.
    if (wizard_.source_shape_type == esriGeometryNull)
        wizard_.geometry_choice = 0;
    return true;
}
