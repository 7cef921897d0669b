#pragma once
// Exact statistics of a band's cells, NoData cells left out.
#include "platform/raster/fwd.h"

class IRasterStatistics : public virtual IUnknown {
public:
    virtual double Minimum() const = 0;
    virtual double Maximum() const = 0;
    virtual double Mean() const = 0;
    virtual double StandardDeviation() const = 0;
};
