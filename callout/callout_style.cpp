/*
 * Keeps a callout style in two stored forms, a keyed property set and a binary stream, and
 * supplies the fixed lists of presets and effect names. Both forms carry the same six values in
 * the same order. A property set load keeps whatever was read before an error, while a stream read
 * takes over the whole style or nothing. The stream has no field tags, so write and read must keep
 * the same order and widths.
 */
#include "callout/callout_style.h"

#include "platform/com/com_error.h"
#include "platform/com/stream_io.h"

namespace velkor {

void CalloutStyle::save_to_property_set(IPropertySet& set) const
{
    // Colours go in as signed 32-bit integers and load casts them back, so the bits survive:
    // 0xFFFFFFFF would be stored as -1.
    try {
        set.SetProperty(L"s_clrStart", static_cast<std::int32_t>(clrStart));
        set.SetProperty(L"s_clrMid", static_cast<std::int32_t>(clrMid));
        set.SetProperty(L"s_clrEnd", static_cast<std::int32_t>(clrEnd));
        set.SetProperty(L"s_filleffect", fillEffect);
        set.SetProperty(L"s_flag", flag);
        set.SetProperty(L"s_name", VARIANT(name));
    } catch (const _com_error&) {
        // A style that cannot be stored leaves the set as far as it got.
    }
}

void CalloutStyle::load_from_property_set(IPropertySet& set)
{
    // Converting to VT_I4 lets a number stored under another variant type load too. A failed
    // conversion raises and ends the whole load.
    const auto read_int = [&set](const wchar_t* key) {
        VARIANT value = set.GetProperty(key);
        value.ChangeType(VT_I4);
        return value.lVal();
    };
    // Fields are assigned one at a time: if s_filleffect is missing, the three colours are new
    // while the effect, flag and name stay as they were.
    try {
        clrStart = static_cast<std::uint32_t>(read_int(L"s_clrStart"));
        clrMid = static_cast<std::uint32_t>(read_int(L"s_clrMid"));
        clrEnd = static_cast<std::uint32_t>(read_int(L"s_clrEnd"));
        fillEffect = read_int(L"s_filleffect");
        flag = read_int(L"s_flag");
        VARIANT text = set.GetProperty(L"s_name");
        text.ChangeType(VT_BSTR);
        name = text.bstrVal();
    } catch (const _com_error&) {
        // Older or foreign sets stop here: the rest keeps its value.
    }
}

bool CalloutStyle::write(IStream& stream) const
{
    // A failure midway leaves the fields already written in the stream; nothing is rewound.
    try {
        com::write_value(stream, clrStart);
        com::write_value(stream, clrMid);
        com::write_value(stream, clrEnd);
        com::write_value(stream, fillEffect);
        com::write_value(stream, flag);
        com::write_counted_string(stream, name);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool CalloutStyle::read(IStream& stream, unsigned version)
{
    // Version 1 entries hold no style bytes. Succeeding without touching the stream leaves it at
    // the field rows that come next.
    if (version < 2)
        return true;
    try {
        // Reading into a copy keeps this style unchanged if a later field fails, though the stream
        // position has moved on by then.
        CalloutStyle read_style = *this;
        read_style.clrStart = com::read_value<std::uint32_t>(stream);
        read_style.clrMid = com::read_value<std::uint32_t>(stream);
        read_style.clrEnd = com::read_value<std::uint32_t>(stream);
        read_style.fillEffect = com::read_value<std::int32_t>(stream);
        read_style.flag = com::read_value<std::int32_t>(stream);
        std::wstring read_name = com::read_counted_string(stream);
        if (!read_name.empty())
            read_style.name = std::move(read_name);
        *this = std::move(read_style);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

const std::vector<CalloutStyle>& callout_style_presets()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    // Blue is the high byte: Gold starts with 0x0094FFFF, which is red FF, green FF, blue 94, a
    // pale yellow. The fourth value is the fill effect.
    static const std::vector<CalloutStyle> presets{
        {0x00DFFFFF, 0x00ACC0C0, 0x00708080, 0, 0, L"Standard"}, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0, 0, L"White"},
        {0x00FFFFFF, 0x00FFF7F0, 0x00D0C0C0, 6, 0, L"Silver"},   {0x00DFDFDF, 0x00BFBFBF, 0x007F7F7F, 6, 0, L"Button"},
        {0x00FFFF00, 0x0000FFFF, 0x0000FF00, 6, 0, L"Exotic"},   {0x00C69E7B, 0x00F7CFAD, 0x00FFEFC6, 6, 0, L"Aqua"},
        {0x00FFFBE7, 0x00D6D3D6, 0x00ADA2A5, 6, 0, L"Chrome"},   {0x0094FFFF, 0x0084E7FF, 0x0000CFFF, 6, 0, L"Gold"},
        {0x00E5F8FF, 0x0073D1FF, 0x00009CFF, 6, 0, L"Sunny"},    {0x00B7FAD6, 0x0068EC94, 0x0000CA04, 6, 0, L"Jungle"},
        {0x00FEE9CB, 0x00F1AF58, 0x00CA4300, 6, 0, L"Sky"},      {0x0000FFFF, 0x002068FF, 0x000003C2, 6, 0, L"Fire"},
    };
    return presets;
}

const std::vector<std::wstring>& callout_fill_effect_names()
{
    // The position here is the stored effect value, so the order must match CalloutFillEffect. An
    // entry inserted in the middle would relabel styles already saved.
    static const std::vector<std::wstring> names{
        L"Solid",
        L"2 colors horizontal gradient",
        L"2 colors vecrtical gradient",
        L"Horizontal center gradient",
        L"Vecrtical center gradient",
        L"3 colors horizontal gradient",
        L"3 colors vecrtical gradient",
    };
    return names;
}

}  // namespace velkor
