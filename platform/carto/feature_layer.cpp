/*
 * Runs a feature layer on top of core_, which holds the table, data source, definition query and
 * selection. Setting a class, setting a data source name and loading a record each put the table
 * in place first and then call adopt_class, which fills in whatever the layer still lacks.
 * Searches fail with a message when there is no feature class, while the spatial reference and
 * extent are simply null.
 */
#include "platform/carto/feature_layer.h"

#include "platform/carto/data_source.h"
#include "platform/carto/default_display_field.h"
#include "platform/carto/persist_object.h"
#include "platform/carto/simple_renderer.h"
#include "platform/geodatabase/table.h"

namespace carto {

namespace {
const PersistClassRegistrar<FeatureLayer> registrar(CLSID_FeatureLayer, L"FeatureLayer");
}

IFeatureLayerPtr make_feature_layer(IFeatureClass* feature_class)
{
    auto layer = com::make<FeatureLayer>();
    layer->putref_FeatureClass(feature_class);
    return IFeatureLayerPtr(layer.get());
}

IFeatureClassPtr FeatureLayer::FeatureClass()
{
    // Asks the table for its feature class interface, so the result is null when there is no table
    // or it has no shapes.
    return IFeatureClassPtr(core_.table());
}

void FeatureLayer::adopt_class()
{
    auto feature_class = FeatureClass();
    if (!feature_class)
        return;
    if (layer_.name.empty()) {
        if (auto data = dataset())
            layer_.name = data->BrowseName();
    }
    // An existing renderer stays when the class is replaced, even if the new class has another
    // shape type.
    if (!renderer_)
        renderer_ = make_default_renderer(feature_class->ShapeType());
    // Features are listed by a name rather than their object id unless the
    // layer was given a field.
    if (core_.display_field().empty())
        core_.set_display_field(default_display_field(feature_class->Fields()));
}

void FeatureLayer::putref_FeatureClass(IFeatureClass* feature_class)
{
    core_.set_table(ITablePtr(feature_class));
    adopt_class();
}

IFeatureCursorPtr FeatureLayer::Search(IQueryFilter* filter, bool recycling)
{
    auto feature_class = FeatureClass();
    if (!feature_class)
        _com_issue_errorex(E_FAIL,
                           L"The layer \"" + layer_.name + L"\" has lost its data source " +
                               describe_data_source(core_.source()) + L".");
    // The caller's filter is joined with the definition query, so a search cannot return features
    // the layer leaves out.
    return feature_class->Search(core_.combined(filter), recycling);
}

void FeatureLayer::SelectFeatures(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one)
{
    core_.select(filter, method, just_one);
}

void FeatureLayer::SelectRows(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one)
{
    core_.select(filter, method, just_one);
}

void FeatureLayer::put_DataSourceName(IName* name)
{
    if (!name)
        _com_issue_errorex(E_POINTER, L"No data source name.");
    core_.connect(name, nullptr);
    adopt_class();
}

bool FeatureLayer::Connect(IName* name)
{
    // This is only a trial: the opened class is dropped again, and the layer keeps its present
    // table and source. put_DataSourceName is the call that changes them.
    IFeatureClassPtr feature_class(open_name(name, nullptr));
    return feature_class != nullptr;
}

IEnvelopePtr FeatureLayer::AreaOfInterest()
{
    return Extent();
}

ISpatialReferencePtr FeatureLayer::SpatialReference() const
{
    IGeoDatasetPtr geo(core_.table());
    return geo ? geo->SpatialReference() : nullptr;
}

IEnvelopePtr FeatureLayer::Extent() const
{
    IGeoDatasetPtr geo(core_.table());
    return geo ? geo->Extent() : nullptr;
}

void FeatureLayer::SaveProperties(PersistNode& record, PersistContext& context)
{
    layer_.save(record);
    core_.save(record, context);
    record.set("selectable", selectable_);
    record.set("display_annotation", display_annotation_);
    record.set("renderer", save_object(renderer_, context));
    if (!hotlink_field_.empty())
        record.set("hotlink_field", hotlink_field_);
    if (!display_expression_.empty())
        record.set("display_expression", display_expression_);
    hyperlinks_.save(record);
}

void FeatureLayer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // Read before any member is assigned, so an error raised here leaves the layer as it was.
    auto renderer = load_member<IFeatureRenderer>(record, "renderer", L"a renderer", context);
    layer_.load(record);
    core_.load(record, context);
    selectable_ = record.flag_or("selectable", true);
    display_annotation_ = record.flag_or("display_annotation", false);
    renderer_ = renderer;
    hotlink_field_ = record.text_or("hotlink_field", L"");
    display_expression_ = record.text_or("display_expression", L"");
    hyperlinks_.load(record);
    // Must come last: the saved name, renderer and display field are then in place, and defaults
    // fill only the gaps.
    adopt_class();
}

}  // namespace carto
