/*
 * Connects a map layer to a raster dataset and keeps the path it came from. Opening by file, by
 * name or by dataset ends in CreateFromDataset, which sets the dataset and the path together.
 * Loading is the exception: it sets the path first and then tries the file, so the two can differ
 * in state. The queries for size, extent and spatial reference ask the dataset for the interface
 * they need and give 0 or null without it.
 */
#include "platform/carto/raster_layer.h"

#include <filesystem>

#include "platform/com/path_text.h"
#include "platform/carto/data_source.h"
#include "platform/carto/relative_path.h"
#include "platform/geometry/ienvelope.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"

namespace carto {

namespace {

namespace fs = std::filesystem;

const PersistClassRegistrar<RasterLayer> registrar(CLSID_RasterLayer, L"RasterLayer");

}  // namespace

IRasterDatasetPtr open_raster_file(const std::wstring& path)
{
    // Made absolute first, so that a bare file name still has a parent folder to open as the
    // workspace: "dem.tif" in /maps splits into "/maps" and "dem.tif".
    const fs::path file = fs::absolute(com::to_path(path)).lexically_normal();
    return raster::open_raster_workspace(com::path_text(file.parent_path()))
        ->OpenRasterDataset(com::path_text(file.filename()));
}

IRasterLayerPtr make_raster_layer(IRasterDataset* dataset)
{
    auto layer = com::make<RasterLayer>();
    layer->CreateFromDataset(dataset);
    return IRasterLayerPtr(layer.get());
}

IRasterPtr RasterLayer::Raster()
{
    return IRasterPtr(dataset_);
}

void RasterLayer::CreateFromDataset(IRasterDataset* dataset)
{
    if (!dataset)
        _com_issue_errorex(E_POINTER, L"No raster dataset.");
    dataset_ = dataset;
    path_ = dataset->CompleteName();
    // Only an unnamed layer takes the file name; a name already given survives a change of
    // dataset.
    if (layer_.name.empty())
        layer_.name = com::path_text(com::to_path(path_).filename());
}

void RasterLayer::CreateFromFilePath(const std::wstring& path)
{
    CreateFromDataset(open_raster_file(path));
}

long RasterLayer::BandCount()
{
    IRasterBandCollectionPtr bands(dataset_);
    return bands ? bands->Count() : 0;
}

long RasterLayer::ColumnCount()
{
    IRasterPropsPtr props(dataset_);
    return props ? props->Width() : 0;
}

long RasterLayer::RowCount()
{
    IRasterPropsPtr props(dataset_);
    return props ? props->Height() : 0;
}

INamePtr RasterLayer::DataSourceName()
{
    if (dataset_)
        return name_of_dataset(dataset_);
    // A missing file keeps its name, so that the layer can be listed and repaired.
    return path_.empty() ? nullptr : raster::raster_dataset_name(path_);
}

void RasterLayer::put_DataSourceName(IName* name)
{
    if (!name)
        _com_issue_errorex(E_POINTER, L"No data source name.");
    IRasterDatasetPtr dataset(name->Open());
    // Tested before CreateFromDataset, so a name of another kind of data leaves the layer as it
    // was.
    if (!dataset)
        _com_issue_errorex(E_INVALIDARG, L"The data source is no raster dataset.");
    CreateFromDataset(dataset);
}

bool RasterLayer::Connect(IName* name)
{
    return IRasterDatasetPtr(open_name(name, nullptr)) != nullptr;
}

ISpatialReferencePtr RasterLayer::SpatialReference() const
{
    IGeoDatasetPtr geo(dataset_);
    return geo ? geo->SpatialReference() : nullptr;
}

IEnvelopePtr RasterLayer::Extent() const
{
    IGeoDatasetPtr geo(dataset_);
    return geo ? geo->Extent() : nullptr;
}

void RasterLayer::SaveProperties(PersistNode& record, PersistContext& context)
{
    layer_.save(record);
    // A layer without a path writes no "raster" record, which LoadProperties reads as a layer
    // without data.
    if (!path_.empty()) {
        const fs::path absolute = fs::absolute(com::to_path(path_)).lexically_normal();
        auto source = PersistNode::record();
        // Both forms are kept: the first follows the document when it moves together with its
        // data, the second still finds data that stayed behind.
        source.set("path", stored_path(absolute, context));
        source.set("path_absolute", com::path_text(absolute));
        record.set("raster", std::move(source));
    }
}

void RasterLayer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    layer_.load(record);
    // Cleared before the record is read, so that reloading a layer cannot leave the former raster
    // in place.
    dataset_ = nullptr;
    path_.clear();
    const auto source = record.optional_child("raster");
    if (!source)
        return;
    // Set outside the try block: if opening fails, the path stays for DataSourceName and for the
    // next save.
    path_ = resolved_path(source->text("path"), source->text_or("path_absolute", L""), context);
    try {
        dataset_ = open_raster_file(path_);
    } catch (const _com_error& error) {
        // A raster that cannot be opened becomes a note, so the rest of the document still loads.
        context.notes.push_back(L"The raster \"" + path_ + L"\" cannot be opened: " + error.Description());
    }
}

}  // namespace carto
