#pragma once
// How a callout's body is filled: up to three colours (0x00BBGGRR) spread by
// a fill effect, under a name that identifies the style in the style list.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/property_set.h"
#include "platform/com/stream.h"

namespace velkor {

enum CalloutFillEffect : std::int32_t {
    fill_solid = 0,
    fill_horizontal_gradient = 1,
    fill_vertical_gradient = 2,
    fill_horizontal_center_gradient = 3,
    fill_vertical_center_gradient = 4,
    fill_three_colors_horizontal = 5,
    fill_three_colors_vertical = 6,
};

struct CalloutStyle {
    std::uint32_t clrStart = 0x00DFFFFF;
    std::uint32_t clrMid = 0x00ACC0C0;
    std::uint32_t clrEnd = 0x00708080;
    std::int32_t fillEffect = fill_solid;
    std::int32_t flag = 0;
    std::wstring name = L"Standard";

    // The element's property-set form; the first key that is missing or does
    // not convert ends the reading, keeping the fields read so far.
    void save_to_property_set(IPropertySet& set) const;
    void load_from_property_set(IPropertySet& set);
    // Five 32-bit words, then the name as a counted string. Below version 2
    // nothing is read. A counted name of 0 keeps the name held.
    bool write(IStream& stream) const;
    bool read(IStream& stream, unsigned version);
    std::uint64_t size_max() const { return 24 + 2 * name.size(); }

    friend bool operator==(const CalloutStyle&, const CalloutStyle&) = default;
};

// The twelve presets in the order the style list offers them.
const std::vector<CalloutStyle>& callout_style_presets();

// The effect names the style dialog lists, index = effect value.
const std::vector<std::wstring>& callout_fill_effect_names();

}  // namespace velkor
