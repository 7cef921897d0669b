#pragma once
// Per-layer callout settings: how the callout tool builds a callout's body
// for a feature of the layer, and with which style.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "callout/callout_style.h"

namespace velkor {

// A font as the document stream keeps it: 92 bytes, laid out as the
// platform's LOGFONTW.
struct LOGFONTW {
    std::int32_t lfHeight = -11;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 400;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::array<char16_t, 32> lfFaceName{u'D', u'e', u'j', u'a', u'V', u'u', u' ', u'S', u'a', u'n', u's'};

    std::wstring face_name() const;

    friend bool operator==(const LOGFONTW&, const LOGFONTW&) = default;
};

enum CalloutFieldKind : std::int32_t { field_text = 0, field_active_link = 1, field_picture = 2 };

struct CalloutField {
    LOGFONTW font;
    std::uint32_t color = 0;
    std::wstring fieldName;
    std::wstring caption;
    std::int32_t kind = field_text;

    friend bool operator==(const CalloutField&, const CalloutField&) = default;
};

enum CalloutPatternMode : std::int32_t { pattern_field_list = 0, pattern_expression = 1, pattern_from_field = 2 };

struct LayerCalloutSettings {
    std::wstring expressionPattern;
    std::wstring fieldListPattern;
    std::wstring patternField;
    std::int32_t patternMode = pattern_field_list;
    bool fallbackToPattern = true;
    CalloutStyle style;
    std::vector<CalloutField> fields;

    friend bool operator==(const LayerCalloutSettings&, const LayerCalloutSettings&) = default;
};

// Field types a callout may show (0 to 6 and 8 to 11); `is_string` tells
// whether the type is text.
bool is_callout_field_type(int field_type, bool* is_string = nullptr);
// Raster and binary fields, shown as pictures.
inline bool is_picture_field_type(int field_type)
{
    return field_type == 8 || field_type == 9;
}

}  // namespace velkor
