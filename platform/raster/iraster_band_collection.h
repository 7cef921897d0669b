#pragma once
// The bands of a raster, in band order.
#include "platform/raster/fwd.h"

class IRasterBandCollection : public virtual IUnknown {
public:
    virtual long Count() const = 0;
    // Index from 0; outside 0..Count()-1 raises E_INVALIDARG.
    virtual IRasterBandPtr Item(long index) = 0;
    virtual IEnumRasterBandPtr Bands() = 0;
};

class IEnumRasterBand : public virtual IUnknown {
public:
    // Null after the last band.
    virtual IRasterBandPtr Next() = 0;
    virtual void Reset() = 0;
};
