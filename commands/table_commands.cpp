// Table, overlay and calculation commands: coordinates and measures written
// into the user's own table, sorting, duplicates, field deletion and the
// overlays, each with its layer filter, dialog and run.
#include <algorithm>

#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "core/created_output.h"
#include "commands/layer_search.h"
#include "config/add_xy_config.h"
#include "config/calc_tool_config.h"
#include "config/find_duplicates_config.h"
#include "config/identity_config.h"
#include "config/output_feature_class_comp_config.h"
#include "config/sort_features_config.h"
#include "core/dataset_utils.h"
#include "core/layer_utils.h"
#include "core_ui/dialog_framework.h"
#include "core/exception.h"
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/add_xyz_dlg.h"
#include "dialogs/calc_size_dlg.h"
#include "dialogs/enum_iterator.h"
#include "dialogs/find_duplicates_dlg.h"
#include "dialogs/identity_dlg.h"
#include "dialogs/multi_del_fields_dlg.h"
#include "dialogs/overlay_operation_dlg.h"
#include "dialogs/sort_features_dlg.h"
#include "operations/in_place_input.h"
#include "operations/layer_table_swap.h"
#include "operations/shape/erase_table_restructurer.h"
#include "operations/shape/identity_converter.h"
#include "operations/shape/update_polygon_layer.h"
#include "operations/table/area_calculator.h"
#include "operations/table/feature_sort_converter.h"
#include "operations/table/field_deletion.h"
#include "operations/table/find_duplicates_converter.h"
#include "operations/table/length_calculator.h"
#include "operations/table/xy_calculator.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/interfaces.h"
#include "res/string_ids.h"

namespace {

using namespace velkor;

// Folds three cases into one null result: no layer, a layer that is not a feature layer, and a
// feature layer without a feature class. The filters below therefore need a single test.
IFeatureClassPtr feature_class_of(const ILayerPtr& layer)
{
    IFeatureLayerPtr feature_layer{layer};
    return feature_layer ? feature_layer->FeatureClass() : nullptr;
}

// A feature class that does not offer the dataset interface counts as not being edited.
bool in_edited_workspace(IFeatureClass* feature_class)
{
    IDatasetPtr dataset{feature_class};
    return dataset && utils::is_dataset_being_edited(dataset.get());
}

// The tool's layer reads the files its run swapped in already; every other
// layer and stand-alone table of the document over that shapefile follows,
// their table windows show the new fields, and the map draws the new files.
// `over_input` lists them, gathered before the run.
void show_changed_input(IApplication* application, IMxDocument* document, const InPlaceInput& in_place,
                        const std::vector<IUnknownPtr>& over_input)
{
    // Null means the run replaced no table, so there is nothing for the other layers to follow.
    const ITablePtr changed = in_place.changed_table();
    if (!changed)
        return;
    // The helper returns the layers and tables it moved to the changed table, and just those get
    // their table window refreshed.
    for (const IUnknownPtr& moved : show_table_in_each(over_input, changed.get()))
        utils::refresh_table_window(application, IAttributeTablePtr(moved).get());
    if (const IActiveViewPtr view = document->ActiveView())
        view->Refresh();
}

// Tolerates a missing application or document and hands back null, which the callers test before
// they use the map.
IMapPtr focus_map_of(IApplication* application)
{
    IMxDocumentPtr document{application ? application->Document() : nullptr};
    return document ? document->FocusMap() : nullptr;
}

// How many layers of the focus map (group layers searched too) pass.
int count_layers(IApplication* application, const utils::filter_pred<ILayerPtr>& filter)
{
    IMapPtr map = focus_map_of(application);
    // The layer count is tested before Layers() is called, because asking an empty map for its
    // layers can raise an error instead of giving an empty list.
    if (!map || map->LayerCount() <= 0)
        return 0;
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    using layer_iterator = utils::enum_iterator<IEnumLayer, ILayerPtr>;
    // count_if takes its predicate by value, and the filter is known here only through its base
    // class. std::cref passes a reference instead, so the call still reaches the derived class's
    // operator(). The default-constructed iterator marks the end of the enumeration.
    return static_cast<int>(std::count_if(layer_iterator(layers.get()), layer_iterator(), std::cref(filter)));
}

// Points, multipoints, polylines and polygons outside an edit session.
class SelectValidFeatureLayers : public utils::clonable_filter_pred<ILayerPtr, SelectValidFeatureLayers> {
public:
    // Stricter than the class of the same name in commands/surface_command_execute.h, which
    // accepts any shape and ignores edit sessions. Both exist side by side because this one sits
    // in the unnamed namespace.
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureClassPtr feature_class = feature_class_of(layer);
        if (!feature_class)
            return false;
        const esriGeometryType type = feature_class->ShapeType();
        // The range test leans on the order of the shape constants: point 1, multipoint 2,
        // polyline 3, polygon 4. An envelope, 5, falls outside. The edit session is asked about
        // last, once the shape has passed.
        return type >= esriGeometryPoint && type <= esriGeometryPolygon && !in_edited_workspace(feature_class.get());
    }
};

// Polylines and polygons outside an edit session.
class SelectPolylineAndPoligonLayers : public utils::clonable_filter_pred<ILayerPtr, SelectPolylineAndPoligonLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureClassPtr feature_class = feature_class_of(layer);
        if (!feature_class)
            return false;
        const esriGeometryType type = feature_class->ShapeType();
        // Points and multipoints have neither length nor area, so two constants are compared here
        // instead of a range.
        return (type == esriGeometryPolyline || type == esriGeometryPolygon) &&
            !in_edited_workspace(feature_class.get());
    }
};

// Any shape passes, and an edit session is no obstacle: the overlay commands that use this filter
// read the layer and write into an output of their own.
class SelectFeatureLayersFilter : public utils::clonable_filter_pred<ILayerPtr, SelectFeatureLayersFilter> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureClassPtr feature_class = feature_class_of(layer);
        return feature_class && ITablePtr(feature_class)->Fields();
    }
};

class SelectPolygonLayersFilter : public utils::clonable_filter_pred<ILayerPtr, SelectPolygonLayersFilter> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        // The order matters: the first filter establishes that there is a feature class, which the
        // right-hand side then dereferences without a test of its own.
        return SelectFeatureLayersFilter()(layer) && feature_class_of(layer)->ShapeType() == esriGeometryPolygon;
    }
};

// Feature layers with a field of a type up to `last_type` (sortable values).
template <esriFieldType last_type>
class SortableLayers : public utils::clonable_filter_pred<ILayerPtr, SortableLayers<last_type>> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureClassPtr feature_class = feature_class_of(layer);
        if (!feature_class)
            return false;
        IFieldsPtr fields = ITablePtr(feature_class)->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i) {
            // Compares by the order of the field type constants, where numbers, text and dates
            // come first, then the object id (6), the geometry (7) and the blob (8). With the
            // object id as limit a shape field does not count; with the geometry as limit it does.
            // One matching field is enough.
            if (fields->Field(i)->Type() <= last_type)
                return true;
        }
        return false;
    }
};
using SelectSortableLayers = SortableLayers<esriFieldTypeOID>;
using SelectComparableLayers = SortableLayers<esriFieldTypeGeometry>;

// Object id and geometry fields, and those the data source marks as required, have to stay. The
// delete command uses this predicate twice: as the dialog's field filter and for the count in
// SelectValidTables, so both follow the same rule.
class DeletableField : public utils::clonable_filter_pred<IFieldPtr, DeletableField> {
public:
    bool operator()(const IFieldPtr& field) const override
    {
        return field && field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry &&
            !field->Required();
    }
};

// Decides whether a table can lose a field at all: it must have fields, be editable, lie outside
// an edit session and hold enough deletable fields. The delete command asks it for its enabled
// state and passes it to its dialog as the table filter.
class SelectValidTables : public utils::clonable_filter_pred<ITablePtr, SelectValidTables> {
public:
    bool operator()(const ITablePtr& table) const override
    {
        if (!table)
            return false;
        IFieldsPtr fields = table->Fields();
        if (!fields || fields->FieldCount() < 1)
            return false;
        // A table in a read-only file or folder cannot lose fields.
        if (const IDatasetEditInfoPtr edit_info{table}; !edit_info || !edit_info->CanEdit())
            return false;
        IDatasetPtr dataset{table};
        // A table without the dataset interface is refused as well, since the workspace lookup
        // below starts from the dataset.
        if (!dataset || utils::is_dataset_being_edited(dataset.get()))
            return false;
        long deletable = 0;
        for (long i = 0; i < fields->FieldCount(); ++i)
            deletable += DeletableField()(fields->Field(i)) ? 1 : 0;
        IWorkspacePtr workspace = utils::get_workspace(dataset.get());
        // A shapefile must keep at least one attribute field besides its id and shape, so it needs
        // two deletable fields before one can go. With FID, Shape and one number field the count
        // is 1, below 2, and the table is refused; the same count in a geodatabase passes against
        // 1. An unknown workspace is treated like a geodatabase.
        return deletable >= (workspace && utils::is_shapefile_workspace(workspace.get()) ? 2 : 1);
    }
};

// Erase Features and Identity: a polygon layer and one more feature layer.
bool overlay_enabled(IApplication* application)
{
    // A polygon layer is counted by both filters, hence the 2 in the second test. One polygon and
    // one point layer give 1 and 2 and enable the command; a lone polygon layer gives 1 and 1, and
    // two point layers give 0 and 2, so both leave it disabled.
    return count_layers(application, SelectPolygonLayersFilter()) > 0 &&
        count_layers(application, SelectFeatureLayersFilter()) >= 2;
}

// Writes coordinates into the tables of the chosen layers themselves, not into a new output. The
// dialog yields one task per layer, and each task is run and kept on its own: if the third layer
// fails or is cancelled, nothing here takes back the first two.
class CAddXYCmd final : public Command<CommandExBase, command_rows::AddXYCmd, config::AddXYConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectValidFeatureLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectValidFeatureLayers filter;
        dialog_of<CAddXYZDlg> dlg(nullptr, document, &filter);
        dlg.add_x = settings.addX->value();
        dlg.x_field_name = settings.xCoordFieldName->value();
        dlg.add_y = settings.addY->value();
        dlg.y_field_name = settings.yCoordFieldName->value();
        dlg.add_z = settings.addZ->value();
        dlg.z_field_name = settings.zCoordFieldName->value();
        dlg.only_for_3d = settings.onlyFor3D->value();
        dlg.warn_if_field_exists = settings.warnIfFieldExists->value();
        // Multipoints, polylines and polygons each get a stored choice of which point stands for
        // the whole shape. A point layer needs none, having just one position.
        dlg.set_location(esriGeometryMultipoint, static_cast<std::int32_t>(settings.MultipointPoint->value));
        dlg.set_location(esriGeometryPolyline, static_cast<std::int32_t>(settings.PolylinePoint->value));
        dlg.set_location(esriGeometryPolygon, static_cast<std::int32_t>(settings.PolygonPoint->value));
        dlg.angular_mode = settings.ConvertAngularUnitsMode->value;
        if (dlg.DoModal() != IDOK)
            return;

        std::wstring report;
        for (const CAddXYZDlg::LayerTask& task : dlg.tasks) {
            // When only selected features are wanted, a layer without a selection is passed over
            // and its table stays untouched.
            if (dlg.use_selected && !utils::has_selection(ITableSelectionPtr(task.layer).get()))
                continue;
            // Has to be collected before the run: afterwards the tool's layer may already read the
            // swapped-in files, and a search starting from its feature class would no longer begin
            // at the old table.
            const auto over_input =
                layers_and_tables_over(document, ITablePtr(task.layer->FeatureClass()).get());
            InPlaceInput in_place(ConverterInput::from_layer(IUnknownPtr(task.layer).get()));
            XYCalculator calculator(in_place.input(), dlg.use_selected);
            calculator.x_field_name = task.x_field_name;
            calculator.y_field_name = task.y_field_name;
            calculator.z_field_name = task.z_field_name;
            calculator.convert_angular_units = dlg.convert_angular_units();
            // Looked up for each layer by its own shape type, so polylines and polygons in one run
            // can use different points.
            calculator.point_location = dlg.location(calculator.feature_class()->ShapeType());
            // Mode 1 selects DDM and any other value DMS. The format is set whether or not angular
            // conversion is switched on.
            calculator.angular_format = dlg.angular_mode == 1 ? XYCalculator::DDM : XYCalculator::DMS;
            // When the dialog says not to project, the calculator is given no spatial reference at
            // all.
            if (!dlg.do_not_project())
                calculator.put_spatial_reference(dlg.spatial_reference());
            calculator.run(tracker);
            // Comes after the run has succeeded and before the map is told, so the other layers
            // are moved only to files that will stay.
            in_place.keep();
            show_changed_input(hook(), document, in_place, over_input);
            // The heading is loaded once, at the first layer with invalid shapes; each such layer
            // then adds a line with its name and count, such as "Roads: 3". Layers with a count of
            // 0 are not mentioned.
            if (calculator.invalid_count >= 1) {
                if (report.empty())
                    report = load_string(res::str::the_following_layer_s_contain_the);
                report += L"\n" + ILayerPtr(task.layer)->Name() + L": " + std::to_wstring(calculator.invalid_count);
            }
            // Needed even after the call above, which returns early when no table was replaced.
            // The new values still have to appear in the window of the tool's own layer.
            utils::refresh_table_window(hook(), IAttributeTablePtr(task.layer).get());
        }
        // Shown once, after the last layer, so the user is not stopped between layers. An
        // exception in the loop skips this message, including what earlier layers had added.
        if (!report.empty())
            message_box(report, MB_ICONINFORMATION);
    }
};

// Writes lengths or areas into the table of one chosen layer. As with the coordinates, the input
// is changed in place and only keep() makes the change final, after which the rest of the document
// is brought up to date.
class CCalcSize final : public Command<CommandExBase, command_rows::CalcSize, config::CalcToolConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectPolylineAndPoligonLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectPolylineAndPoligonLayers filter;
        dialog_of<CCalcSizeDlg> dlg(nullptr, document, &filter);
        // The position in this array is the key handed to the dialog: 0 is length, 1 perimeter, 2
        // area, 3 acres and 4 hectares. Swapping two rows would seed the wrong parameter, and a
        // new row also needs a higher bound in the loop below.
        const std::pair<config::BoolProperty*, config::StringProperty*> parameters[] = {
            {settings.calcLength, settings.lengthFieldName},
            {settings.calcPerimeter, settings.perimeterFieldName},
            {settings.calcArea, settings.areaFieldName},
            {settings.calcAcres, settings.acresFieldName},
            {settings.calcHectares, settings.hectaresFieldName}};
        for (int key = 0; key < 5; ++key) {
            dlg.set_parameter_enabled(key, parameters[key].first->value());
            dlg.set_parameter_field_name(key, parameters[key].second->value());
        }
        dlg.warn_if_field_exists = settings.warnIfFieldExists->value();
        dlg.output_units_setting = static_cast<int>(settings.outputUnits->value);
        if (dlg.DoModal() != IDOK)
            return;

        IFeatureLayerPtr layer = dlg.input_layer();
        // Gathered while the layer still reads its original table, as the lookup starts from that
        // table.
        const auto over_input = layers_and_tables_over(document, ITablePtr(layer->FeatureClass()).get());
        InPlaceInput in_place(ConverterInput::from_layer(IUnknownPtr(layer).get()));
        const ConverterInput& input = in_place.input();
        // The filter admits polylines and polygons only, so the other branch deals with polylines.
        // The calculator lives inside its branch, while the in-place input outlives both and is
        // kept below.
        if (layer->FeatureClass()->ShapeType() == esriGeometryPolygon) {
            AreaCalculator calculator(input, dlg.use_selected);
            calculator.put_spatial_reference(dlg.output_spatial_reference());
            calculator.set_source_unit(dlg.input_units());
            calculator.set_output_unit(dlg.output_units());
            calculator.perimeter_field_name = dlg.parameter_field_name(CCalcSizeDlg::Perimeter);
            calculator.area_field_name = dlg.parameter_field_name(CCalcSizeDlg::Area);
            calculator.acres_field_name = dlg.parameter_field_name(CCalcSizeDlg::Acres);
            calculator.hectares_field_name = dlg.parameter_field_name(CCalcSizeDlg::Hectares);
            calculator.run(tracker);
        } else {
            LengthCalculator calculator(input, dlg.use_selected);
            calculator.put_spatial_reference(dlg.output_spatial_reference());
            calculator.set_source_unit(dlg.input_units());
            calculator.set_output_unit(dlg.output_units());
            calculator.length_field_name = dlg.parameter_field_name(CCalcSizeDlg::Length);
            calculator.run(tracker);
        }
        in_place.keep();
        show_changed_input(hook(), document, in_place, over_input);
        utils::refresh_table_window(hook(), IAttributeTablePtr(layer).get());
    }
};

// Works for dialogs whose output choices sit in a member named child. The identity dialog holds
// these values itself, so its command sets them directly. The values must be set before DoModal()
// for the user to see them.
template <class Dialog, class Settings>
void seed_output(Dialog& dlg, const Settings& settings)
{
    dlg.child.add_to_map = settings.addDataToCurMap->value();
    dlg.child.output_kind = settings.gxTableType->value;
    dlg.child.create_spatial_index = settings.createSpatialIndex->value();
}

// Gathers the shapes to cut away from the overlay layer, or from its selected features alone when
// the dialog says so. Erase Features and Update Polygon Layer share it.
EraseParts erase_area_of(const COverlayOperationDlg& dlg)
{
    return EraseTableRestructurer::build_erase_parts(
        ConverterInput::from_layer(IUnknownPtr(dlg.overlay_layer()).get()), dlg.use_selected_overlay, nullptr);
}

// Copies the input features into a new output with the overlay polygons cut out of them. The input
// layer itself is not written to.
class CEraseFeaturesCmd final
    : public Command<CommandExBase, command_rows::EraseFeaturesCmd, config::OutputFeatureClassCompConfig> {
public:
    bool is_enabled() override { return overlay_enabled(hook()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectFeatureLayersFilter inputs;
        const SelectPolygonLayersFilter overlays;
        dialog_impl<dialog<CEraseFeaturesDlg, HtmlHelp_tag, HtmlHelp_tag>, COverlayOperationDlg::IDD> dlg(
            nullptr, document, &inputs, &overlays);
        seed_output(dlg, settings);
        if (dlg.DoModal() != IDOK)
            return;
        // Takes the staged output over from the dialog right after OK, so an error while the input
        // or the overlay is read already falls under the guard.
        CreatedOutput output(std::move(dlg.staged_output));
        const ConverterInput input = ConverterInput::from_layer(IUnknownPtr(dlg.input_layer()).get());
        {
            EraseTableRestructurer converter(input, erase_area_of(dlg), dlg.child.use_selected, nullptr);
            converter.set_output_table(output.table().get());
            converter.rules = dlg.field_rules;
            converter.run(tracker);
        }
        // Built after the converter has gone but before keep(), so a failure to build the index
        // counts as a failure of the whole run and the output is removed with it.
        if (dlg.child.create_spatial_index)
            utils::create_spatial_index(IFeatureClassPtr(output.table()));
        output.keep();
        utils::add_result_to_map(hook(), output.table().get(), dlg.child.add_to_map);
    }
};

// Puts the overlay polygons in the place of whatever they cover in the input. Both sides must be
// polygon layers, so at least two are needed and the same filter serves both of the dialog's
// lists.
class CUpdatePolygonLayerCmd final
    : public Command<CommandExBase, command_rows::UpdatePolygonLayerCmd, config::OutputFeatureClassCompConfig> {
public:
    bool is_enabled() override { return count_layers(hook(), SelectPolygonLayersFilter()) >= 2; }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectPolygonLayersFilter polygons;
        dialog_impl<dialog<CUpdatePolygonLayerDlg, HtmlHelp_tag, HtmlHelp_tag>, COverlayOperationDlg::IDD> dlg(
            nullptr, document, &polygons, &polygons);
        seed_output(dlg, settings);
        if (dlg.DoModal() != IDOK)
            return;
        CreatedOutput output(std::move(dlg.staged_output));
        {
            // The first of two passes into one output: input features with the overlay area cut
            // out. The second pass brings in the overlay features, which fill the gap. Both
            // objects are set up completely before the joint run starts.
            EraseTableRestructurer erase(ConverterInput::from_layer(IUnknownPtr(dlg.input_layer()).get()),
                                         erase_area_of(dlg), dlg.child.use_selected, nullptr);
            erase.set_output_table(output.table().get());
            erase.rules = dlg.field_rules;
            TableRestructurer append(ConverterInput::from_layer(IUnknownPtr(dlg.overlay_layer()).get()),
                                     dlg.use_selected_overlay, nullptr);
            append.set_output_table(output.table().get());
            // The overlay has fields of its own, so this pass follows a separate set of rules;
            // those of the input would point at the wrong fields.
            append.rules = dlg.overlay_field_rules;
            utils::run_update_polygon_layer(erase, append, tracker);
        }
        if (dlg.child.create_spatial_index)
            utils::create_spatial_index(IFeatureClassPtr(output.table()));
        output.keep();
        utils::add_result_to_map(hook(), output.table().get(), dlg.child.add_to_map);
    }
};

// Combines a source layer of any shape with an identity polygon layer into a new output. Each side
// has its own selection option and its own field map, and the ids of either can be carried over if
// the user asks.
class CIdentityCmd final : public Command<CommandExBase, command_rows::IdentityCmd, config::IdentityConfig> {
public:
    bool is_enabled() override { return overlay_enabled(hook()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectFeatureLayersFilter sources;
        const SelectPolygonLayersFilter identities;
        dialog_of<CIdentityDlg> dlg(nullptr, document, &sources, &identities);
        dlg.add_to_map = settings.addDataToCurMap->value();
        dlg.output_kind = settings.gxTableType->value;
        dlg.create_spatial_index = settings.createSpatialIndex->value();
        dlg.add_source_id = settings.addSourceIdField->value();
        dlg.source_id_name = settings.sourceIdFieldName->value();
        dlg.add_overlay_id = settings.addOverlayIdField->value();
        dlg.overlay_id_name = settings.overlayIdFieldName->value();
        if (dlg.DoModal() != IDOK)
            return;
        CreatedOutput output(std::move(dlg.staged_output));
        {
            IdentityConverter converter(ConverterInput::from_layer(IUnknownPtr(dlg.source_layer()).get()),
                                        dlg.use_selected_source, nullptr);
            converter.set_overlay_layer(ConverterInput::from_layer(IUnknownPtr(dlg.identity_layer()).get()));
            converter.overlay_use_selection = dlg.use_selected_overlay;
            // The name is read back from the created output by its position, not taken from the
            // dialog's text, so the converter looks for the field under the name it really has.
            if (dlg.add_source_id)
                converter.source_id_field_name = ITablePtr(dlg.output)->Fields()->Field(dlg.source_id_index)->Name();
            converter.set_output_table(output.table().get());
            converter.field_map = dlg.source_field_map;
            converter.overlay_field_map = dlg.overlay_field_map;
            converter.run(tracker);
        }
        if (dlg.create_spatial_index)
            utils::create_spatial_index(IFeatureClassPtr(output.table()));
        output.keep();
        utils::add_result_to_map(hook(), output.table().get(), dlg.add_to_map);
    }
};

// The chosen layer, or the stand-alone table when no layer is chosen.
ConverterInput table_tool_input(const table_tool_dlg_base& dlg)
{
    if (ILayerPtr layer = dlg.input_layer())
        return ConverterInput::from_layer(IUnknownPtr(layer).get());
    return ConverterInput::from_layer(IUnknownPtr(dlg.input_standalone_table()).get());
}

// Adds the id field choices to the common output choices; Sort Features and Find Duplicates both
// start from it.
template <class Dialog, class Settings>
void seed_table_tool(Dialog& dlg, const Settings& settings)
{
    seed_output(dlg, settings);
    dlg.add_id_field = settings.appendIdField->value();
    dlg.id_field_name = settings.idFieldName->value();
}

// A feature class output gets its index when asked; a table never does.
void finish_table_tool(IApplication* application, const table_tool_dlg_base& dlg, CreatedOutput& output)
{
    if (dlg.child.create_spatial_index)
        utils::create_spatial_index(IFeatureClassPtr(output.table()));
    // Reached only when the index step did not throw, so a failed index still removes the output.
    // Showing the result comes after, when the output is already permanent.
    output.keep();
    utils::add_result_to_map(application, output.table().get(), dlg.child.add_to_map);
}

// Writes the records of a layer or a stand-alone table, in the chosen order, to a new output. It
// can therefore be enabled in a map without layers, unlike the overlay commands.
class CSortFeaturesCmd final
    : public Command<CommandExBase, command_rows::SortFeaturesCmd, config::SortFeaturesConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer_or_table(hook(), SelectSortableLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectSortableLayers filter;
        dialog_of<CSortFeaturesDlg> dlg(nullptr, document, &filter, nullptr);
        seed_table_tool(dlg, settings);
        if (dlg.DoModal() != IDOK)
            return;
        CreatedOutput output(std::move(dlg.staged_output));
        {
            FeatureSortConverter converter(table_tool_input(dlg), dlg.child.use_selected, nullptr);
            converter.source_id_field_name = dlg.source_id_field_name();
            converter.set_output_table(output.table().get());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            // Keeps the order of the dialog's list, and each key carries its own direction: field
            // 3 ascending followed by field 5 descending arrives as {3, true}, {5, false}.
            for (const CSortFeaturesDlg::SortField& key : dlg.sort_fields)
                converter.sort_keys.push_back({static_cast<std::int32_t>(key.field_index), key.ascending});
            converter.run(tracker);
        }
        finish_table_tool(hook(), dlg, output);
    }
};

// Compares records by the chosen key fields and writes the outcome to a new output. The steps
// match those of Sort Features; the key fields and the name of the index field are what it adds.
class CFindDuplicatesCmd final
    : public Command<CommandExBase, command_rows::FindDuplicatesCmd, config::FindDuplicatesConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer_or_table(hook(), SelectComparableLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectComparableLayers filter;
        dialog_of<CFindDuplicatesDlg> dlg(nullptr, document, &filter, nullptr);
        seed_table_tool(dlg, settings);
        dlg.index_field_name = settings.indexFieldName->value();
        if (dlg.DoModal() != IDOK)
            return;
        CreatedOutput output(std::move(dlg.staged_output));
        {
            FindDuplicatesConverter converter(table_tool_input(dlg), dlg.child.use_selected, nullptr);
            converter.source_id_field_name = dlg.source_id_field_name();
            converter.set_output_table(output.table().get());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            // Field positions to compare. Unlike sort keys they carry no direction.
            converter.key_fields = dlg.key_fields;
            converter.index_field_name = dlg.index_field_name;
            converter.run(tracker);
        }
        finish_table_tool(hook(), dlg, output);
    }
};

// Deletes fields from the user's own table, with no new output to discard if something goes wrong.
// It derives from CommandBase and overrides run() instead of execute(), so it receives no progress
// tracker and returns an HRESULT itself.
class CMultiDelFieldsCmd final : public Command<CommandBase, command_rows::MultiDelFieldsCmd> {
public:
    bool is_enabled() override
    {
        IMapPtr map = focus_map_of(hook());
        if (!map)
            return false;
        const SelectValidTables valid;
        // Stand-alone tables are tried first, then the layers, and the first valid table ends the
        // search. A map that does not offer the table collection goes straight to its layers.
        if (IStandaloneTableCollectionPtr tables{map}) {
            for (long i = 0; i < tables->StandaloneTableCount(); ++i) {
                IAttributeTablePtr attributes{tables->StandaloneTable(i)};
                if (attributes && valid(attributes->AttributeTable()))
                    return true;
            }
        }
        if (map->LayerCount() <= 0)
            return false;
        IEnumLayerPtr layers = map->Layers(nullptr, true);
        // Walked by hand because this filter judges tables, while count_layers() takes a filter
        // for layers. Group layers are searched too, and a null layer marks the end.
        for (ILayerPtr layer = layers->Next(); layer; layer = layers->Next()) {
            IAttributeTablePtr attributes{layer};
            if (attributes && valid(attributes->AttributeTable()))
                return true;
        }
        return false;
    }

    HRESULT run() override
    {
        IMxDocumentPtr document{hook()->Document()};
        const DeletableField fields;
        const SelectValidTables tables;
        dialog_of<MultiDelFieldsDlg> dlg(nullptr, document.get(), &fields, &tables);
        // Cancelling, like the refusals below, returns S_OK: the user has been told or has chosen
        // to stop, so no error is passed on.
        if (dlg.DoModal() != IDOK)
            return S_OK;
        if (!dlg.table) {
            message_box(load_string(res::str::invalid_table), MB_ICONERROR);
            return S_OK;
        }
        if (dlg.fields_to_delete.empty()) {
            message_box(load_string(res::str::no_fields_to_delete), MB_ICONWARNING);
            return S_OK;
        }
        // Only an explicit Yes goes on to the deletion. The question comes last, when a table and
        // at least one field are known to be chosen.
        if (message_box(load_string(res::str::warning_deleting_fields_cannot_be_undone) + L" ",
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return S_OK;
        // All or nothing: every name is checked first, and the deletions
        // share one edit operation.
        utils::delete_fields(dlg.table.get(), dlg.fields_to_delete);
        return S_OK;
    }
};

// One object for each command class above; the classes are named nowhere else, so a new command
// needs its line here.
const CommandClass<CAddXYCmd> add_xy;
const CommandClass<CCalcSize> calc_size;
const CommandClass<CEraseFeaturesCmd> erase_features;
const CommandClass<CUpdatePolygonLayerCmd> update_polygon_layer;
const CommandClass<CIdentityCmd> identity;
const CommandClass<CSortFeaturesCmd> sort_features;
const CommandClass<CFindDuplicatesCmd> find_duplicates;
const CommandClass<CMultiDelFieldsCmd> multi_del_fields;

}  // namespace
