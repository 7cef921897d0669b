#include "callout/layer_callout_settings.h"

#include "platform/com/text_encoding.h"

namespace velkor {

std::wstring LOGFONTW::face_name() const
{
    std::u16string units;
    for (const char16_t unit : lfFaceName) {
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return com::wide_from_utf16(units);
}

bool is_callout_field_type(int field_type, bool* is_string)
{
    if (is_string)
        *is_string = field_type == 4;
    // Binary fields are where GDAL's data sources keep pictures (raster and
    // BLOB columns alike): they take part as picture fields.
    return (field_type >= 0 && field_type <= 6) || (field_type >= 8 && field_type <= 11);
}

}  // namespace velkor
