/*
 * Converts between the plain ColorValue and colour objects. Saving and loading go through a
 * temporary RgbColor, so a stored value has the same record form as that class.
 */
#include "platform/carto/color_value.h"

#include "platform/carto/rgb_color.h"

namespace carto {

ColorValue ColorValue::of(IColor* color)
{
    if (!color)
        return {};
    // The order must match ColorValue's members: rgb, transparency, null.
    return {color->RGB(), color->Transparency(), color->NullColor()};
}

IColorPtr ColorValue::make() const
{
    auto color = com::make<RgbColor>();
    color->put_RGB(rgb);
    color->put_Transparency(transparency);
    color->put_NullColor(null);
    // The returned pointer takes its own reference, which keeps the object alive after the local
    // one goes.
    return IColorPtr(color.get());
}

PersistNode ColorValue::save() const
{
    auto color = com::make<RgbColor>();
    color->put_RGB(rgb);
    color->put_Transparency(transparency);
    color->put_NullColor(null);
    PersistContext context;
    auto record = PersistNode::record();
    color->SaveProperties(record, context);
    return record;
}

ColorValue ColorValue::load(const PersistReader& record)
{
    auto color = com::make<RgbColor>();
    PersistContext context;
    color->LoadProperties(record, context);
    return of(color.get());
}

ColorValue load_color(const PersistReader& parent, std::string_view key, ColorValue fallback)
{
    // The fallback serves only an absent child; one that is present is loaded, whatever comes of
    // it.
    const auto child = parent.optional_child(key);
    return child ? ColorValue::load(*child) : fallback;
}

}  // namespace carto
