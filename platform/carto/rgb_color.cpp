/*
 * Packs three colour components into one number and checks them on the way in. The component
 * setters share put_component, while loading checks and packs the components itself before it
 * replaces the stored colour.
 */
#include "platform/carto/rgb_color.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<RgbColor> registrar(CLSID_RgbColor, L"RgbColor");
}

IRgbColorPtr make_rgb_color(long red, long green, long blue)
{
    auto color = com::make<RgbColor>();
    color->put_Red(red);
    color->put_Green(green);
    color->put_Blue(blue);
    return IRgbColorPtr(color.get());
}

IColorPtr copy_color(IColor* color)
{
    auto copy = com::make<RgbColor>();
    // A null source leaves the new colour at its defaults; otherwise the null flag is copied too,
    // beside the value and transparency.
    if (color) {
        copy->put_RGB(color->RGB());
        copy->put_Transparency(color->Transparency());
        copy->put_NullColor(color->NullColor());
    }
    return IColorPtr(copy.get());
}

void RgbColor::put_RGB(long rgb)
{
    if (rgb < 0 || rgb > 0xFFFFFF)
        _com_issue_errorex(E_INVALIDARG, L"An RGB value lies from 0 to 0xFFFFFF.");
    rgb_ = rgb;
}

void RgbColor::put_component(int shift, long value)
{
    if (value < 0 || value > 255)
        _com_issue_errorex(E_INVALIDARG, L"A colour component lies from 0 to 255.");
    // Clears the component's byte, then puts the new one there: 0x0000FF with green 128 (shift 8)
    // becomes 0x0080FF, red untouched.
    rgb_ = (rgb_ & ~(0xFFL << shift)) | (value << shift);
}

void RgbColor::put_Red(long red)
{
    put_component(0, red);
}

void RgbColor::put_Green(long green)
{
    put_component(8, green);
}

void RgbColor::put_Blue(long blue)
{
    put_component(16, blue);
}

void RgbColor::SaveProperties(PersistNode& record, PersistContext&)
{
    auto rgb = PersistNode::list();
    rgb.append(Red());
    rgb.append(Green());
    rgb.append(Blue());
    record.set("rgb", std::move(rgb));
    record.set("transparency", static_cast<int>(transparency_));
    if (null_)
        record.set("null", true);
}

void RgbColor::LoadProperties(const PersistReader& record, PersistContext&)
{
    const auto components = record.list("rgb");
    if (components.size() != 3)
        record.fail(L"\"rgb\" must hold red, green and blue");
    long rgb = 0;
    for (int i = 0; i < 3; ++i) {
        const double value = components[i].as_number();
        // The range test comes first and is negated, so NaN and huge numbers are refused before
        // the cast to long; the second test refuses fractions such as 12.5.
        if (!(value >= 0 && value <= 255) || value != static_cast<long>(value))
            components[i].fail(L"a colour component lies from 0 to 255");
        // Red, at index 0, takes the lowest byte: [255, 128, 0] packs to 0x0080FF.
        rgb |= static_cast<long>(value) << (8 * i);
    }
    rgb_ = rgb;
    transparency_ = static_cast<unsigned char>(record.integer_or("transparency", 255, 0, 255));
    null_ = record.flag_or("null", false);
}

}  // namespace carto
