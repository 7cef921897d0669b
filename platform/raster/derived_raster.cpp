/*
 * Saves a clipped or projected raster by copying its virtual dataset through the driver for the
 * requested format. The driver and the target path are both settled before any cells are copied,
 * and the finished file comes back wrapped as a dataset.
 */
#include "platform/raster/derived_raster.h"

#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_dataset.h"
#include "platform/raster/raster_format.h"
#include "platform/raster/raster_replacement.h"
#include "platform/raster/raster_workspace.h"

namespace raster {

bool DerivedRaster::CanSaveAs(const std::wstring& format) const
{
    return is_writable_format(format);
}

IRasterDatasetPtr DerivedRaster::SaveAs(const std::wstring& name, IWorkspace* workspace, const std::wstring& format)
{
    GDALDriver& driver = driver_named(driver_of_format(format));
    const std::string path = raster_dataset_path(raster_folder_of(workspace), name);
    return com::make<RasterDataset>(copy_raster_file(file()->dataset(), driver, path));
}

}  // namespace raster
