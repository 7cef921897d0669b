/*
 * Opens a raster by treating its folder as the workspace and its file name as the dataset, and
 * picks single bands out of the result.
 */
#include "bench/drivers/raster_input.h"

#include <filesystem>

#include "core/text_conversions.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"

namespace bench_driver {

IRasterDatasetPtr open_raster(const std::string& path)
{
    const std::filesystem::path file = std::filesystem::absolute(path);
    return raster::open_raster_workspace(utils::from_utf8(file.parent_path().string()))
        ->OpenRasterDataset(utils::from_utf8(file.filename().string()));
}

IRasterBandPtr first_band(IRasterDataset* dataset)
{
    // Item counts from 0, so this is the band users know as band 1.
    return IRasterBandCollectionPtr(dataset)->Item(0);
}

}  // namespace bench_driver
