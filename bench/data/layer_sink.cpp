/*
 * Copies one reusable feature into a layer of the same name in several datasets. The constructor
 * creates the layers and fields and opens transactions where the dataset allows them; write() then
 * copies the filled feature into each layer, and the destructor commits what is left. The sink
 * keeps plain pointers to the datasets, so they must stay open until it is destroyed.
 */
#include "bench/data/layer_sink.h"

#include <stdexcept>

#include <ogr_spatialref.h>

namespace bench_data {

namespace {

constexpr long long batch_size = 100000;

void release_definition(OGRFeatureDefn* definition)
{
    if (definition)
        definition->Release();
}

}  // namespace

LayerSink::LayerSink(const std::vector<GDALDataset*>& datasets, const std::string& name, OGRwkbGeometryType type,
                     const OGRSpatialReference& srs, const std::vector<FieldSpec>& fields)
    : definition_(new OGRFeatureDefn(name.c_str()), release_definition)
{
    // Feature definitions are reference counted; this takes the reference that release_definition
    // gives back.
    definition_->Reference();
    definition_->SetGeomType(type);
    for (const FieldSpec& spec : fields) {
        OGRFieldDefn field(spec.name.c_str(), spec.type);
        field.SetWidth(spec.width);
        definition_->AddFieldDefn(&field);
    }
    for (GDALDataset* dataset : datasets) {
        char** options = nullptr;
        if (std::string(dataset->GetDriverName()) == "ESRI Shapefile")
            options = CSLSetNameValue(options, "SPATIAL_INDEX", "NO");
        OGRSpatialReference layer_srs(srs);  // CreateLayer wants a mutable one
        OGRLayer* layer = dataset->CreateLayer(name.c_str(), &layer_srs, type, options);
        CSLDestroy(options);
        if (!layer)
            throw std::runtime_error("cannot create layer " + name + " in " + dataset->GetDescription());
        for (const FieldSpec& spec : fields) {
            OGRFieldDefn field(spec.name.c_str(), spec.type);
            field.SetWidth(spec.width);
            if (layer->CreateField(&field) != OGRERR_NONE)
                throw std::runtime_error("cannot create field " + spec.name + " in " + name);
        }
        // Looks up where each field ended up in this layer, so that copying does not rely on the
        // order of the specs.
        std::vector<int> field_map;
        for (const FieldSpec& spec : fields)
            field_map.push_back(layer->GetLayerDefn()->GetFieldIndex(spec.name.c_str()));
        // A target whose transaction does not start is still written, just without batches.
        const bool transactions = dataset->TestCapability(ODsCTransactions);
        targets_.push_back(
            {dataset, layer, std::move(field_map), transactions && dataset->StartTransaction() == OGRERR_NONE});
    }
    feature_ = std::make_unique<OGRFeature>(definition_.get());
}

LayerSink::~LayerSink()
{
    feature_.reset();
    for (Target& target : targets_) {
        if (target.in_transaction)
            target.dataset->CommitTransaction();
        target.layer->SyncToDisk();
    }
}

void LayerSink::write()
{
    for (Target& target : targets_) {
        // Each layer has its own definition, so each needs its own copy. An ID assigned by one
        // layer then stays out of the shared feature and the other layers.
        OGRFeature copy(target.layer->GetLayerDefn());
        copy.SetFrom(feature_.get(), target.field_map.data(), TRUE);
        if (target.layer->CreateFeature(&copy) != OGRERR_NONE)
            throw std::runtime_error(std::string("cannot write a feature into ") + target.layer->GetName());
    }
    // A million features commit ten times here; a remainder below 100000 waits for the destructor.
    if (++count_ % batch_size == 0)
        commit_all();
}

void LayerSink::commit_all()
{
    for (Target& target : targets_) {
        if (!target.in_transaction)
            continue;
        target.dataset->CommitTransaction();
        target.in_transaction = target.dataset->StartTransaction() == OGRERR_NONE;
    }
}

}  // namespace bench_data
