/*
 * Represents a colour as one packed value with a separate transparency and null flag. The
 * component getters cut their byte out of the packed value, so RGB() and the single components
 * cannot disagree.
 */
#pragma once
#include "platform/carto/icolor.h"
#include "platform/carto/persistent_object.h"

inline const CLSID CLSID_RgbColor = com::guid_literal("{7EE9C496-D123-11D0-8383-080009B996CC}");

namespace carto {

// A new colour; black and opaque by default.
IRgbColorPtr make_rgb_color(long red, long green, long blue);
// A new colour with the RGB value and transparency of `color` (black when null).
IColorPtr copy_color(IColor* color);

class RgbColor final : public PersistentObject<RgbColor, IRgbColor> {
public:
    long RGB() override { return rgb_; }
    void put_RGB(long rgb) override;
    unsigned char Transparency() override { return transparency_; }
    // Needs no range check, as an unsigned char cannot leave 0 to 255.
    void put_Transparency(unsigned char transparency) override { transparency_ = transparency; }
    bool NullColor() override { return null_; }
    void put_NullColor(bool null_color) override { null_ = null_color; }

    long Red() override { return rgb_ & 0xFF; }
    void put_Red(long red) override;
    long Green() override { return (rgb_ >> 8) & 0xFF; }
    void put_Green(long green) override;
    long Blue() override { return (rgb_ >> 16) & 0xFF; }
    void put_Blue(long blue) override;

    CLSID GetClassID() override { return CLSID_RgbColor; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    void put_component(int shift, long value);

    // Red in bits 0 to 7, green in 8 to 15, blue in 16 to 23; the higher bits stay 0, which
    // put_RGB ensures by its upper limit.
    long rgb_ = 0;
    unsigned char transparency_ = 255;
    // Kept apart from the colour value, so setting or clearing it does not lose the colour.
    bool null_ = false;
};

}  // namespace carto
