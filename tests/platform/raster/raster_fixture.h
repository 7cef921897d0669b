#pragma once
// A folder workspace per test and small helpers to make and read rasters.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/iraw_pixels.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/raster_workspace_factory.h"
#include "tests/support/temp_dir.h"

namespace raster_test {

// The HRESULT a call raised (S_OK when none); every error must explain itself.
inline HRESULT error_of(const std::function<void()>& call, std::wstring* description = nullptr)
{
    try {
        call();
    } catch (const _com_error& e) {
        EXPECT_FALSE(e.Description().empty()) << std::hex << e.Error();
        if (description)
            *description = e.Description();
        return e.Error();
    }
    return S_OK;
}

inline IPointPtr point(double x, double y)
{
    IPointPtr result = create_geometry(esriGeometryPoint);
    result->PutCoords(x, y);
    return result;
}

inline IEnvelopePtr envelope(double xmin, double ymin, double xmax, double ymax)
{
    IEnvelopePtr result = create_geometry(esriGeometryEnvelope);
    result->PutCoords(xmin, ymin, xmax, ymax);
    return result;
}

inline IRasterBandPtr first_band(IUnknown* raster)
{
    return IRasterBandCollectionPtr(raster)->Item(0);
}

// Writes value(column, row) into every pixel of the band, row 0 north.
inline void fill_band(IRasterBand* band, const std::function<double(long, long)>& value)
{
    IRasterPropsPtr props(band);
    IRawPixelsPtr pixels(band);
    IPixelBlockPtr block = pixels->CreatePixelBlock(props->Width(), props->Height());
    PixelArray& data = block->PixelData(0);
    for (long row = 0; row < props->Height(); ++row)
        for (long column = 0; column < props->Width(); ++column)
            data.put_value(column, row, value(column, row));
    pixels->Write(0, 0, block);
}

// One pixel of the band, read through a 1 × 1 block.
inline double pixel(IRasterBand* band, long column, long row)
{
    IRawPixelsPtr pixels(band);
    IPixelBlockPtr block = pixels->CreatePixelBlock(1, 1);
    pixels->Read(column, row, block);
    return block->PixelData(0).value(0, 0);
}

class RasterFolder : public ::testing::Test {
protected:
    IRasterWorkspace2Ptr workspace() const { return raster::open_raster_workspace(folder.path().wstring()); }

    // A one-band GeoTIFF of columns × rows cells of 1 × 1 at the origin.
    IRasterDatasetPtr create(const std::wstring& name, long columns, long rows, rstPixelType type = PT_FLOAT,
                             long bands = 1) const
    {
        return workspace()->CreateRasterDataset(name, L"TIFF", point(0.0, 0.0), columns, rows, 1.0, 1.0, bands, type,
                                                nullptr, true);
    }

    IRasterDatasetPtr reopen(const std::wstring& name) const { return workspace()->OpenRasterDataset(name); }

    velkor::test::TempDir folder;
};

}  // namespace raster_test
