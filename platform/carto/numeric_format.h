/*
 * Holds the options of a number format and declares its conversions. The accessors only read or
 * store, except the two rounding setters, which check their range in the source file. Both
 * conversions and persistence work from these five fields, so a new option needs a place in
 * ValueToString, SaveProperties and LoadProperties.
 */
#pragma once
#include "platform/carto/inumeric_format.h"
#include "platform/carto/persistent_object.h"

inline const CLSID CLSID_NumericFormat = com::guid_literal("{C5A0F5E0-FC1F-47B9-9B63-B63EC730DB1B}");

namespace carto {

// Six decimals, trailing zeros dropped, no grouping, by default.
class NumericFormat final : public PersistentObject<NumericFormat, INumberFormat, INumericFormat> {
public:
    std::wstring ValueToString(double value) override;
    double StringToValue(const std::wstring& text) override;

    esriRoundingOptionEnum RoundingOption() override { return option_; }
    void put_RoundingOption(esriRoundingOptionEnum option) override;
    long RoundingValue() override { return rounding_; }
    void put_RoundingValue(long value) override;
    bool ZeroPad() override { return zero_pad_; }
    void put_ZeroPad(bool pad) override { zero_pad_ = pad; }
    bool ShowPlusSign() override { return plus_sign_; }
    void put_ShowPlusSign(bool show) override { plus_sign_ = show; }
    bool UseSeparator() override { return separator_; }
    void put_UseSeparator(bool use) override { separator_ = use; }

    CLSID GetClassID() override { return CLSID_NumericFormat; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    esriRoundingOptionEnum option_ = esriRoundNumberOfDecimals;
    // Counts decimals or significant digits, depending on option_; 0 to 15.
    long rounding_ = 6;
    // With six decimals, 1.5 is written "1.500000" when set and "1.5" when not.
    bool zero_pad_ = false;
    bool plus_sign_ = false;
    bool separator_ = false;
};

}  // namespace carto
