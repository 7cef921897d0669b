#pragma once
#include "platform/carto/iraster_layer.h"
#include "platform/carto/layer_object.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/spatial_reference.h"

inline const CLSID CLSID_RasterLayer = com::guid_literal("{727B3985-1C5E-4D2B-8B81-2F908B04D77D}");

namespace carto {

// A raster dataset shown in the map. The layer remembers the raster's file,
// so a layer whose file is missing is broken (Raster null) and keeps it.
class RasterLayer final : public LayerObject<RasterLayer, IRasterLayer, IDataLayer2, IGeoDataset> {
public:
    IRasterPtr Raster() override;
    IRasterDatasetPtr Dataset() override { return dataset_; }
    void CreateFromDataset(IRasterDataset* dataset) override;
    void CreateFromFilePath(const std::wstring& path) override;
    std::wstring FilePath() override { return path_; }
    long BandCount() override;
    long ColumnCount() override;
    long RowCount() override;

    INamePtr DataSourceName() override;
    void put_DataSourceName(IName* name) override;
    bool Connect(IName* name) override;

    bool Valid() override { return dataset_ != nullptr; }
    IEnvelopePtr AreaOfInterest() override { return Extent(); }
    ISpatialReferencePtr SpatialReference() const override;
    IEnvelopePtr Extent() const override;

    CLSID GetClassID() override { return CLSID_RasterLayer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    IRasterDatasetPtr dataset_;
    std::wstring path_;
};

// A new raster layer over the dataset, named after its file.
IRasterLayerPtr make_raster_layer(IRasterDataset* dataset);

// The raster dataset in a file; raises as the raster workspace does
// (STG_E_FILENOTFOUND for a missing file, E_FAIL for a file that is no raster).
IRasterDatasetPtr open_raster_file(const std::wstring& path);

}  // namespace carto
