#pragma once
// Number formats with rounding, padding and digit grouping.
#include "platform/carto/itable_layer.h"

VK_INTERFACE(INumericFormat);

enum esriRoundingOptionEnum : int {
    esriRoundNumberOfDecimals = 0,
    esriRoundNumberOfSignificantDigits = 1,
};

class INumericFormat : public virtual IUnknown {
public:
    virtual esriRoundingOptionEnum RoundingOption() = 0;
    virtual void put_RoundingOption(esriRoundingOptionEnum option) = 0;
    // Decimals or significant digits, 0 to 15 (significant digits from 1).
    virtual long RoundingValue() = 0;
    virtual void put_RoundingValue(long value) = 0;
    // Keep trailing zeros up to the rounding.
    virtual bool ZeroPad() = 0;
    virtual void put_ZeroPad(bool pad) = 0;
    virtual bool ShowPlusSign() = 0;
    virtual void put_ShowPlusSign(bool show) = 0;
    // Groups thousands with ",".
    virtual bool UseSeparator() = 0;
    virtual void put_UseSeparator(bool use) = 0;
};
