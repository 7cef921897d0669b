#pragma once
// Size, placement and cell type of a raster or of one of its bands.
#include <optional>

#include "platform/geometry/fwd.h"
#include "platform/raster/fwd.h"
#include "platform/raster/pixel_type.h"
#include "platform/raster/raster_geometry.h"

class IRasterProps : public virtual IUnknown {
public:
    // Columns and rows.
    virtual long Width() const = 0;
    virtual long Height() const = 0;
    // A new envelope around the cells, in the raster's spatial reference.
    virtual IEnvelopePtr Extent() const = 0;
    virtual RasterCellSize MeanCellSize() const = 0;
    // The unknown coordinate system when the raster has none.
    virtual ISpatialReferencePtr SpatialReference() const = 0;
    // Of the first band, for a whole raster.
    virtual rstPixelType PixelType() const = 0;
    // The value that marks cells without data; none when the band has no
    // such value. A whole raster gives its first band's and sets all bands.
    virtual std::optional<double> NoDataValue() const = 0;
    virtual void put_NoDataValue(double value) = 0;
};
