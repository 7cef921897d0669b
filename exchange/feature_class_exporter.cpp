/*
 * Copies the features of one layer that meet an area into a new feature class, then builds a layer
 * that draws the copy in the look of the source. Work starts in export_layer: build_output_fields
 * settles the schema, unique_dataset_path finds a free name, the copier fills a staged class, and
 * only after a read-back check is that class kept and handed to build_layer. The schema step
 * leaves two lists that later steps rely on: field_rules drives the row copy, field_map lets the
 * layer's settings follow renamed fields. The kind of workspace, settled at construction, steers
 * name lengths, field limits and indexing.
 */
#include "exchange/feature_class_exporter.h"

#include "core/created_output.h"
#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/object_clone.h"
#include "core/output_dataset.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "exchange/extraction_area.h"
#include "exchange/layer_failure.h"
#include "exchange/output_read_back.h"
#include "exchange/table_transformation_info.h"
#include "operations/converter_input.h"
#include "operations/progress_functions.h"
#include "operations/shape/intersect_table_restructurer.h"
#include "platform/carto/feature_layer.h"
#include "platform/com/com_error.h"
#include "platform/com/persist_stream.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

constexpr int personal_geodatabase = 2;
constexpr int other_workspace = 1;
constexpr unsigned yes_no_question = 0x24;
constexpr unsigned yes_no_cancel_error = 0x13;

// Fields that personal geodatabases keep for themselves.
bool is_shape_measure_name(const std::wstring& name)
{
    // Compared without regard to case. build_output_fields asks this for personal geodatabase
    // output only; elsewhere such fields are copied as ordinary attributes.
    for (const wchar_t* reserved : {L"Shape_Area", L"Shape_Length", L"Shape.Length", L"Shape.Len", L"Shape.Area"}) {
        if (utils::equal_ignoring_case(name, reserved))
            return true;
    }
    return false;
}

// The display table comes first because it also carries the fields of joined tables; the attribute
// table stands in for layers without one.
ITablePtr source_table_of(IFeatureLayer* layer)
{
    if (IDisplayTablePtr display{layer})
        return display->DisplayTable();
    if (IAttributeTablePtr attributes{layer})
        return attributes->AttributeTable();
    return nullptr;
}

bool same_factory_kind(IWorkspace* a, IWorkspace* b)
{
    // Kinds are compared by the class id of the factory, not by path or connection. A missing
    // workspace or factory gives false, which sends build_layer down its longer route of remapping
    // fields.
    return a && b && a->WorkspaceFactory() && b->WorkspaceFactory() &&
        a->WorkspaceFactory()->GetClassID() == b->WorkspaceFactory()->GetClassID();
}

// Features the layer shows that have no shape (none or an empty one): no
// area meets them, so the copy leaves them out.
long features_without_shape(IFeatureLayer* layer, IFeatureClass* source)
{
    IQueryFilterPtr filter = gdb::new_query_filter();
    // Only the id and the shape are fetched, since the whole layer is walked just to look at
    // shapes. The cursor recycles its row, so a feature must not be held past its turn in the
    // loop.
    filter->put_SubFields(source->OIDFieldName() + L"," + source->ShapeFieldName());
    IFeatureCursorPtr cursor = layer->Search(filter.get(), true);
    long count = 0;
    while (IFeaturePtr feature = cursor ? cursor->NextFeature() : nullptr) {
        const IGeometryPtr shape = feature->Shape();
        if (!shape || shape->IsEmpty())
            ++count;
    }
    return count;
}

}  // namespace

std::wstring trim_trailing_backslashes(const std::wstring& path)
{
    // Forward slashes are cut as well, and a drive root loses its separator: "C:\" gives "C:".
    const std::size_t last = path.find_last_not_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

std::wstring FeatureClassExporter::label_of(IFeatureLayer* layer) const
{
    return layer_label.empty() ? ILayerPtr(layer)->Name() : layer_label;
}

// The workspace kind is worked out once here and not looked at again, so one exporter serves one
// workspace. The tracker and progressor are held by reference and must outlive the exporter.
FeatureClassExporter::FeatureClassExporter(IGeometryPtr extraction_area, IWorkspace* workspace,
                                           ProgressTracker& tracker, MultiProgressor& progressor,
                                           int create_spatial_index, bool clip_features, bool project_output_data,
                                           ISpatialReference* output_spatial_reference, ExtractionQuestion ask)
    : extraction_area_(std::move(extraction_area)), workspace_(workspace),
      workspace_kind_(is_personal_geodatabase(workspace) ? personal_geodatabase : other_workspace), tracker_(tracker),
      progressor_(progressor), create_spatial_index_(create_spatial_index), clip_features_(clip_features),
      project_output_data_(project_output_data), output_spatial_reference_(output_spatial_reference),
      ask_(std::move(ask))
{
}

bool FeatureClassExporter::is_personal_geodatabase(IWorkspace* workspace)
{
    // A null workspace or one without a factory counts as not personal, and so gets the wider
    // limits.
    IWorkspaceFactoryPtr factory = workspace ? workspace->WorkspaceFactory() : nullptr;
    return factory && factory->GetClassID() == gdb::CLSID_AccessWorkspaceFactory;
}

IDatasetNamePtr FeatureClassExporter::find_dataset_name(IWorkspace* workspace, const std::wstring& name,
                                                        esriDatasetType type)
{
    IEnumDatasetNamePtr names = workspace ? workspace->DatasetNames(type) : nullptr;
    if (!names)
        return nullptr;
    names->Reset();
    // The list is requested anew on each call, so a dataset made since the last call is seen.
    // Names are matched without regard to case: "Roads" blocks "roads".
    for (IDatasetNamePtr candidate = names->Next(); candidate; candidate = names->Next()) {
        if (utils::equal_ignoring_case(candidate->Name(), name))
            return candidate;
    }
    return nullptr;
}

void FeatureClassExporter::unqualify_field_names(IFields* fields)
{
    for (long i = 0; fields && i < fields->FieldCount(); ++i) {
        IFieldEditPtr field(fields->Field(i));
        const std::wstring name = field->Name();
        // The cut is at the first dot, and the fields are renamed in place. A name whose first dot
        // is its last character stays as it is, since nothing would be left of it.
        const std::size_t dot = name.find(L'.');
        if (dot != std::wstring::npos && dot + 1 < name.size())
            field->put_Name(name.substr(dot + 1));
    }
}

std::wstring FeatureClassExporter::unique_dataset_path(const std::wstring& name) const
{
    const bool personal = workspace_kind_ == personal_geodatabase;
    std::wstring stem = name;
    std::wstring candidate = name;
    // Names for personal geodatabases are held to 45 characters. A longer one is cut to 41, which
    // leaves room for a suffix of up to four: a name of 50 characters becomes 41, and if that is
    // taken, 43 with "_0".
    if (personal && stem.size() > 45) {
        stem.resize(41);
        candidate = stem;
    }
    // The suffix is always put on the stem, never on the last candidate, so suffixes do not pile
    // up: with "roads" and "roads_0" taken the result is "roads_1". In a personal geodatabase a
    // stem of 42 to 45 characters is shortened only here, once its full name proves taken.
    for (int counter = 0; find_dataset_name(workspace_.get(), candidate, esriDTAny); ++counter) {
        if (personal && stem.size() > 41)
            stem.resize(41);
        candidate = stem + L"_" + std::to_wstring(counter);
    }
    if (personal) {
        std::wstring corrected;
        esriTableNameErrorType error{};
        // Only personal geodatabase names are validated here. The user sees the rejected name, the
        // reason and the proposed one; any answer but Yes cancels the export before a class is
        // created.
        if (!utils::validate_table_name(candidate, workspace_.get(), corrected, error)) {
            const std::wstring text =
                format_string(res::str::invalid_output_table_name,
                              {candidate.c_str(), utils::table_name_error_text(error).c_str(), corrected.c_str()}) +
                L"\n\n" + load_string(res::str::feature_class_exporter_accept_changes);
            if (ask_(text, yes_no_question) != IDYES)
                throw OperationCancelledException(load_string(res::str::cancelled_by_user));
            candidate = corrected;
        }
    }
    std::wstring path = workspace_->PathName();
    if (path.empty() || (path.back() != L'/' && path.back() != L'\\'))
        path += L'/';
    return path + candidate;
}

IFieldsPtr FeatureClassExporter::validate_output_fields(IFields* fields)
{
    IFieldsPtr validated;
    // An empty report means nothing had to change, and no question is asked. Otherwise the user
    // accepts the corrected fields as a whole or cancels.
    const std::wstring report = utils::validate_fields(workspace_.get(), fields, validated);
    if (!report.empty()) {
        const std::wstring text = load_string(res::str::following_errors_found) + L"\n\n" + report + L"\n\n" +
            load_string(res::str::feature_class_exporter_accept_changes);
        if (ask_(text, yes_no_question) != IDYES)
            throw OperationCancelledException(load_string(res::str::cancelled_by_user));
    }
    // Without a validated set the fields go on as they came in.
    return validated ? validated : IFieldsPtr(fields);
}

// Puts the id first, the shape second and the attributes after them in source order. Both lists
// run parallel to the output fields and hold source indexes. For a personal geodatabase and source
// fields OBJECTID, Shape, NAME, Shape_Area, POP, field_map is 0, 1, 2, 4 and field_rules is built
// from -1, 1, 2, 4.
IFieldsPtr FeatureClassExporter::build_output_fields(IFeatureLayer* layer)
{
    ITablePtr table = source_table_of(layer);
    IFieldsPtr source = table->Fields();
    IFieldsEditPtr output = gdb::new_fields();
    field_map.clear();
    field_rules.clear();

    const long oid_index = table->HasOID() ? source->FindField(table->OIDFieldName()) : -1;
    if (oid_index >= 0) {
        output->AddField(utils::convert_field(source->Field(oid_index).get()).get());
        field_map.push_back(static_cast<int>(oid_index));
    } else {
        output->AddField(utils::new_field(L"FID", esriFieldTypeOID).get());
        field_map.push_back(-1);
    }
    // The id has no source column in the copy rules, even when field_map names one: field_map
    // still needs it to follow the field's name.
    field_rules.emplace_back(-1);

    const long shape_index = utils::find_field_by_type(source.get(), esriFieldTypeGeometry);
    if (shape_index < 0)
        throw velkor::exception(load_string(res::str::shape_field_not_found));
    IFieldEditPtr shape(source->Field(shape_index)->Clone());
    IGeometryDefPtr definition = shape->GeometryDef();
    if (project_output_data_) {
        IGeometryDefEditPtr edit(definition->Clone());
        // The reference is cloned because its domain is then fitted to this layer's extent, and
        // the one held by the exporter must not change with it. The geometry definition is edited
        // on a clone as well and put back into the shape field.
        ISpatialReferencePtr target = output_spatial_reference_ ? output_spatial_reference_->Clone() : nullptr;
        IGeoDatasetPtr geo{table};
        if (IEnvelopePtr extent = geo ? geo->Extent() : nullptr)
            utils::fit_spatial_reference_domain(target.get(), IEnvelopePtr(IClonePtr(extent)->Clone()).get());
        edit->put_SpatialReference(target.get());
        shape->put_GeometryDef(edit.get());
        definition = edit;
    }
    const esriGeometryType geometry_type = definition->GeometryType();
    output->AddField(shape.get());
    field_map.push_back(static_cast<int>(shape_index));
    field_rules.emplace_back(static_cast<std::int32_t>(shape_index));

    const bool personal = workspace_kind_ == personal_geodatabase;
    long limit = 1024;
    // A personal geodatabase adds a length field to lines, and a length and an area field to
    // polygons, so those get one and two places fewer than other shapes.
    if (personal)
        limit = geometry_type == esriGeometryPolyline ? 251 : geometry_type == esriGeometryPolygon ? 250 : 252;
    std::vector<std::wstring> left_out;
    for (long i = 0; i < source->FieldCount(); ++i) {
        IFieldPtr field = source->Field(i);
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry)
            continue;
        if (personal && is_shape_measure_name(field->Name()))
            continue;
        // The count includes the id and the shape already added, so a limit of 250 leaves room for
        // 248 attributes. Later fields are collected rather than dropped silently, and one warning
        // names them all.
        if (output->FieldCount() >= limit) {
            left_out.push_back(field->Name());
            continue;
        }
        output->AddField(utils::convert_field(field.get()).get());
        field_map.push_back(static_cast<int>(i));
        field_rules.emplace_back(static_cast<std::int32_t>(i));
    }
    if (!left_out.empty()) {
        std::wstring names;
        for (const std::wstring& name : left_out)
            names += (names.empty() ? L"" : L", ") + name;
        tracker_.report_warning(format_string(
            res::str::extract_fields_left_out,
            {label_of(layer).c_str(), std::to_wstring(left_out.size()).c_str(),
             std::to_wstring(limit).c_str(), names.c_str()}));
    }
    IFeatureLayerDefinitionPtr definition_layer{layer};
    // Renaming must come before validation, so that names are checked in their final form. The
    // lists above hold indexes, not names, and are not disturbed by it.
    if (!personal && definition_layer && definition_layer->RelationshipClass())
        unqualify_field_names(output.get());

    IFieldsPtr validated = validate_output_fields(output.get());
    // Validation may hand back more fields than were put in. Each extra one is looked up in the
    // source by name, and gets -1 when the source has none.
    for (long i = static_cast<long>(field_map.size()); i < validated->FieldCount(); ++i)
        field_map.push_back(static_cast<int>(source->FindField(validated->Field(i)->Name())));
    return validated;
}

ILayerPtr FeatureClassExporter::export_layer(IFeatureLayer* layer)
{
    ITablePtr source_table = source_table_of(layer);
    IFeatureClassPtr source_class = layer->FeatureClass();
    IFieldsPtr fields = build_output_fields(layer);
    const std::wstring path = unique_dataset_path(IDatasetPtr(source_class)->Name());
    // Fields come before the path and both before the class: each may ask the user, and a refusal
    // then finds nothing created.
    utils::staged_output staged = utils::create_feature_class_at_path(path, fields.get(), false);
    IFeatureClassPtr output = staged.feature_class();
    if (!output)
        throw velkor::exception(load_string(res::str::feature_class_exporter_cannot_create_feature_class_here));
    CreatedOutput created{std::move(staged)};

    if (!extraction_area_)
        _com_issue_error(E_POINTER);
    IGeoDatasetPtr source_data{source_class};
    // The same projected area serves as search filter and as clip shape, so selection and cutting
    // agree.
    const IGeometryPtr area =
        extraction_area_in(extraction_area_.get(), source_data->SpatialReference().get(), source_data->Extent().get());
    ISpatialFilterPtr filter = gdb::new_spatial_filter();
    filter->putref_Geometry(area.get());
    filter->put_GeometryField(source_class->ShapeFieldName());
    // Unclipped polygons are copied whole, so they must share interior with the area: the leading
    // T asks that the two interiors meet. A plain intersects test would also bring in each
    // neighbour that merely touches the area's edge.
    if (!clip_features_ && output->ShapeType() == esriGeometryPolygon) {
        filter->put_SpatialRel(esriSpatialRelRelation);
        filter->put_SpatialRelDescription(L"T********");
    } else {
        filter->put_SpatialRel(esriSpatialRelIntersects);
    }
    {
        // A null clip shape copies the selected features uncut. The copier is destroyed at the end
        // of this block, before the index is built and the rows are counted.
        IntersectTableRestructurer copy(ConverterInput::from_layer(layer), clip_features_ ? area : nullptr,
                                        false, IQueryFilterPtr(filter));
        // World data steps across the 180th meridian inside its rings;
        // clipped as stored, such a ring leaves a band across the world.
        copy.world_data = true;
        copy.set_output_table(ITablePtr(output).get());
        copy.rules = field_rules;
        copy.run(tracker_, &progressor_);
    }
    // With 2 the index is built in any case, with 3 only when the source class has one, and with
    // other values not at all. Personal geodatabases are left out whatever the setting.
    if (workspace_kind_ != personal_geodatabase &&
        (create_spatial_index_ == 2 || (create_spatial_index_ == 3 && utils::has_spatial_index(source_class.get()))))
        utils::create_spatial_index(output.get());
    // The check stands before keep(), so a class that fails it has not been kept yet.
    check_read_back(output.get(), output->FeatureCount(nullptr));
    if (const long without_shape = features_without_shape(layer, source_class.get()); without_shape > 0)
        tracker_.report_warning(format_string(
            res::str::extract_null_shapes_left_out,
            {label_of(layer).c_str(), std::to_wstring(without_shape).c_str()}));
    try {
        created.keep();
    } catch (...) {
        // A save that stood though what followed it failed ("were saved,
        // but ..."): the class has its name, and the run takes it back with
        // the others it made.
        if (find_dataset_name(workspace_.get(), utils::file_name(path, false), esriDTAny))
            output_class_ = output;
        throw;
    }
    // Set before the layer is built, so that output_class() gives the written class even when the
    // user then skips the layer or cancels.
    output_class_ = output;
    return build_layer(layer, source_table.get(), output.get());
}

// Everything that may fail on account of the layer's look runs inside the lambda. An empty failure
// text means success; otherwise the half-built result is ignored and the user decides.
ILayerPtr FeatureClassExporter::build_layer(IFeatureLayer* source, ITable* source_table, IFeatureClass* output)
{
    ILayerPtr result;
    const std::wstring failure = layer_failure_text([&] {
        TableTransformationInfo info(source_table, ITablePtr(output).get(), field_map);
        // The clone is made through the layer's own persistence, so the changes below do not touch
        // the source layer.
        IFeatureLayerPtr copy(utils::clone_object(IPersistStreamPtr(source).get()));
        // Layers here carry no joins, so there is none to remove.
        if (IFeatureLayerDefinitionPtr definition{copy})
            definition->put_DefinitionExpression(L"");
        copy->putref_FeatureClass(output);
        result = ILayerPtr(copy);
        IWorkspacePtr source_workspace = utils::get_workspace(IDatasetPtr(source->FeatureClass()).get());
        // With unchanged names and the same kind of workspace the cloned settings still fit, and
        // the lambda ends early with the result already set. A change in either one leads to the
        // steps below.
        if (!info.has_changed_field_names() && same_factory_kind(source_workspace.get(), workspace_.get()))
            return;
        if (ILayerDisplayExpressionPtr expression{copy})
            expression->put_DisplayExpression(L"");
        if (IHotlinkContainerPtr hotlink{copy}) {
            if (const std::wstring field = hotlink->HotlinkField(); !field.empty())
                hotlink->put_HotlinkField(info.map_field_name(field));
        }
        IGeoFeatureLayerPtr geo{copy};
        if (geo)
            geo->put_DisplayAnnotation(false);
        if (const std::wstring display = source->DisplayField(); !display.empty())
            copy->put_DisplayField(info.map_field_name(display));
        copy_layer_field_info(field_map, ILayerFieldsPtr(source).get(), ILayerFieldsPtr(copy).get());
        IGeoFeatureLayerPtr source_geo{source};
        if (geo && source_geo && source_geo->Renderer()) {
            IFeatureRendererPtr renderer = extract_renderer(source_geo->Renderer().get(), info);
            // When no renderer can be derived, the one a freshly made layer gets for the output
            // class is used.
            if (!renderer)
                renderer = IGeoFeatureLayerPtr(carto::make_feature_layer(output))->Renderer();
            geo->putref_Renderer(renderer.get());
        }
    });
    if (failure.empty())
        return result;
    const std::wstring name = ILayerPtr(source)->Name();
    const std::wstring text = format_string(res::str::renderer_extraction_failed, {name.c_str(), failure.c_str()});
    // Yes gives a plain layer under the source's name, No gives none but leaves the class in
    // place, and any other answer cancels.
    switch (ask_(text, yes_no_cancel_error)) {
    case IDYES: {
        IFeatureLayerPtr plain = carto::make_feature_layer(output);
        ILayerPtr(plain)->put_Name(ILayerPtr(source)->Name());
        return ILayerPtr(plain);
    }
    case IDNO: return nullptr;
    default: throw OperationCancelledException(load_string(res::str::cancelled_by_user));
    }
}

}  // namespace velkor
