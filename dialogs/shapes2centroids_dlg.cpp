/*
 * Lets the user pick which point stands for each shape and turns that pick into a copy rule for
 * the output's shape field. The choice is kept per shape type; the list is refilled from it
 * whenever the input layer changes. On OK the base class calls check_options before it creates the
 * output and complete_output afterwards, where field_map is replaced by field_rules. Both steps
 * use centroid_function, so a pair it does not know stops the run.
 */
#include "dialogs/shapes2centroids_dlg.h"

#include <memory>

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/resource_text.h"
#include "dialogs/coordinate_unit_label.h"
#include "operations/expression/parse_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Null for other shape types, which leaves the location list empty.
std::unique_ptr<PointLocation> locations_of(esriGeometryType type)
{
    switch (type) {
    case esriGeometryMultipoint: return std::make_unique<PointLocation>();
    case esriGeometryPolyline: return std::make_unique<PointOfLineLocation>();
    case esriGeometryPolygon: return std::make_unique<PointOfPolygonLocation>();
    default: return nullptr;
    }
}

IFeatureClassPtr feature_class_of(ILayer* layer)
{
    IFeatureLayerPtr feature_layer(layer);
    return feature_layer ? feature_layer->FeatureClass() : nullptr;
}

}  // namespace

CShapes2CentroidsDlg::CShapes2CentroidsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                           const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_output_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = IDD;
    // Turning off the ID controls makes the shared sequence skip the ID field. add_id_field is
    // cleared as well, because source_id_field_name looks at that flag alone.
    has_id_controls = false;
    add_id_field = false;
    texts.no_output = res::str::shapes2_centroids_please_specify_output_storage;
    texts.same_as_source = res::str::shapes2_centroids_source_and_output_storages;
    texts.being_edited = res::str::shapes2_centroids_cannot_create_output_storage;
    texts.names_changed = res::str::shapes2_centroids_the_following_source_field;
    texts.not_created = res::str::shapes2_centroids_cannot_create_output_dataset;
    texts.com_error = res::str::shapes2_centroids_com_error;
    texts.unknown_error = res::str::shapes2_centroids_unknown_exception;
    on_command(res::shapes2centroids_dlg::location, CBN_SELCHANGE, [this] { on_location_changed(); });
}

std::optional<std::wstring> CShapes2CentroidsDlg::centroid_function(esriGeometryType type, std::int32_t location)
{
    // The centre suits all three shape types, while the other points belong to one type each: a
    // polygon with location_from_point, for example, falls through to nothing.
    if (location == location_center_point &&
        (type == esriGeometryMultipoint || type == esriGeometryPolyline || type == esriGeometryPolygon))
        return L"Centroid";
    if (type == esriGeometryPolyline && location == location_from_point)
        return L"FromPoint";
    if (type == esriGeometryPolyline && location == location_to_point)
        return L"ToPoint";
    if (type == esriGeometryPolygon && location == location_label_point)
        return L"LabelPoint";
    return std::nullopt;
}

bool CShapes2CentroidsDlg::OnInitDialog()
{
    simple_tool_output_dlg::OnInitDialog();
    on_input_changed();
    return true;
}

void CShapes2CentroidsDlg::on_input_changed()
{
    ui::dialog_window& w = *window();
    // Emptied before the type is looked at, so that choices for the previous layer do not stay
    // behind when the new one offers none.
    w.reset_items(res::shapes2centroids_dlg::location);
    const esriGeometryType type = layer_shape_type(input_layer().get());
    const std::unique_ptr<PointLocation> kinds = locations_of(type);
    if (!kinds)
        return;
    for (const auto& [id, text] : kinds->locations())
        w.add_item(res::shapes2centroids_dlg::location, text, id);
    for (int i = 0; i < w.item_count(res::shapes2centroids_dlg::location); ++i) {
        // The stored choice is matched by the id in the item data, not by row, since each shape
        // type has its own list. If no id matches, the loop selects nothing.
        if (w.item_data(res::shapes2centroids_dlg::location, i) == location(type)) {
            w.set_current_index(res::shapes2centroids_dlg::location, i);
            break;
        }
    }
}

void CShapes2CentroidsDlg::on_location_changed()
{
    const int current = window()->current_index(res::shapes2centroids_dlg::location);
    if (current >= 0)
        set_location(layer_shape_type(input_layer().get()),
                     static_cast<std::int32_t>(window()->item_data(res::shapes2centroids_dlg::location, current)));
}

void CShapes2CentroidsDlg::check_options()
{
    // A stored choice no list offers for this shape type: refused before
    // anything is created.
    const esriGeometryType type = layer_shape_type(input_layer().get());
    // The check is skipped for esriGeometryNull; the shared sequence still refuses a missing input
    // layer, and complete_output tests the feature class's own type again.
    if (type != esriGeometryNull && !centroid_function(type, location(type)))
        throw exception(load_string(res::str::no_centroid_location_is_chosen_for));
}

void CShapes2CentroidsDlg::complete_output()
{
    // The rules must be taken from field_map before it is cleared; from here on field_rules alone
    // describes the copying.
    field_rules = TableRestructurer::copy_rules(field_map);
    field_map.clear();
    IFieldsPtr output_fields = ITablePtr(output_feature_class)->Fields();
    for (esriFieldType fixed : {esriFieldTypeOID, esriFieldTypeGeometry}) {
        // Positions are looked up in the created class's fields, not in the fields that were asked
        // for, so the rules fit the class as it stands.
        const long position = utils::find_field_by_type(output_fields.get(), fixed);
        if (position >= 0 && static_cast<std::size_t>(position) < field_rules.size())
            field_rules[static_cast<std::size_t>(position)].source_index = -1;
    }
    IFeatureClassPtr input = feature_class_of(input_layer().get());
    if (!input)
        throw _com_error(E_POINTER);
    const esriGeometryType type = input->ShapeType();
    const std::optional<std::wstring> function = centroid_function(type, location(type));
    if (!function)
        throw exception(load_string(res::str::no_centroid_location_is_chosen_for));
    const long shape = utils::find_field_by_type(output_fields.get(), esriFieldTypeGeometry);
    if (shape < 0 || static_cast<std::size_t>(shape) >= field_rules.size())
        throw _com_error(E_POINTER);
    try {
        // For a polygon layer with the label point chosen and a shape field named Shape, the
        // parsed text is LabelPoint([Shape]). It is resolved against the input's fields, because
        // the rule computes its value from the input row.
        field_rules[static_cast<std::size_t>(shape)].value_source =
            parse_expression(*function + L"([" + input->ShapeFieldName() + L"])", ITablePtr(input)->Fields().get());
    } catch (const TrExpression::Exception& error) {
        throw exception(error.what());
    }
}

void CShapes2CentroidsDlg::clear_results()
{
    simple_tool_output_dlg::clear_results();
    // The base OnOK calls this after a failure, so no rules from a failed run remain for the next
    // try.
    field_rules.clear();
}

}  // namespace velkor
