#pragma once
// A folder per test with helpers to make and read rasters there.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/iraw_pixels.h"
#include "platform/raster/raster_workspace_factory.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

class SurfaceFolder : public ::testing::Test {
protected:
    IRasterWorkspace2Ptr raster_workspace() const { return raster::open_raster_workspace(folder.path().wstring()); }

    // A one-band GeoTIFF of columns × rows cells of `cell` map units, its
    // lower-left corner at (x, y).
    IRasterBandPtr create_band(const std::wstring& name, long columns, long rows, rstPixelType type = PT_FLOAT,
                               double x = 0.0, double y = 0.0, double cell = 1.0) const
    {
        IPointPtr origin = create_geometry(esriGeometryPoint);
        origin->PutCoords(x, y);
        const IRasterDatasetPtr dataset = raster_workspace()->CreateRasterDataset(
            name, L"TIFF", origin, columns, rows, cell, cell, 1, type, nullptr, true);
        return IRasterBandCollectionPtr(dataset)->Item(0);
    }

    // Writes value(column, row) into every pixel, row 0 north.
    static void fill(IRasterBand* band, const std::function<double(long, long)>& value)
    {
        const IRasterPropsPtr props(band);
        const IRawPixelsPtr pixels(band);
        const IPixelBlockPtr block = pixels->CreatePixelBlock(props->Width(), props->Height());
        PixelArray& data = block->PixelData(0);
        for (long row = 0; row < props->Height(); ++row)
            for (long column = 0; column < props->Width(); ++column)
                data.put_value(column, row, value(column, row));
        pixels->Write(0, 0, block);
    }

    static double pixel(IRasterBand* band, long column, long row)
    {
        const IRawPixelsPtr pixels(band);
        const IPixelBlockPtr block = pixels->CreatePixelBlock(1, 1);
        pixels->Read(column, row, block);
        return block->PixelData(0).value(0, 0);
    }

    TempDir folder;
};

}  // namespace velkor::test
