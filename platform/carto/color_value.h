#pragma once
// A colour held by value inside a symbol, so that symbols never share a
// colour object with their callers.
#include <string_view>

#include "platform/carto/icolor.h"
#include "platform/carto/persist_reader.h"

namespace carto {

struct ColorValue {
    long rgb = 0;
    unsigned char transparency = 255;
    bool null = false;

    // The value of a colour; null gives black.
    static ColorValue of(IColor* color);
    // A new colour object with this value.
    IColorPtr make() const;

    PersistNode save() const;
    static ColorValue load(const PersistReader& record);

    friend bool operator==(const ColorValue&, const ColorValue&) = default;
};

// A colour member of a record (the fallback when absent).
ColorValue load_color(const PersistReader& parent, std::string_view key, ColorValue fallback);

}  // namespace carto
