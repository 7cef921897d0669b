#pragma once
// One band of a raster. The band object also answers IRasterProps and
// IRawPixels.
#include <string>

#include "platform/raster/fwd.h"

class IRasterBand : public virtual IUnknown {
public:
    // The band's description, or "Band_N" (N from 1) when it has none.
    virtual std::wstring Name() const = 0;
    // True when exact statistics are stored with the band.
    virtual bool HasStatistics() const = 0;
    // Computes exact statistics from every cell and stores them.
    virtual void ComputeStatsAndHist() = 0;
    // The stored statistics, computed first when there are none. A band
    // without any data cell raises E_FAIL.
    virtual IRasterStatisticsPtr Statistics() = 0;
};
