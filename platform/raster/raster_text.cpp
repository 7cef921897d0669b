#include "platform/raster/raster_text.h"

#include <cpl_error.h>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"

namespace raster {

std::string to_utf8(const std::wstring& text)
{
    return com::utf8_from_wide(text);
}

// Lenient, for file names and GDAL messages: a malformed sequence becomes
// U+FFFD instead of losing the whole text.
std::wstring from_utf8(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        const int extra = lead < 0x80 ? 0
            : (lead >> 5) == 0x6      ? 1
            : (lead >> 4) == 0xE      ? 2
            : (lead >> 3) == 0x1E     ? 3
                                      : -1;
        char32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0;
        for (int i = 0; valid && i < extra; ++i) {
            if (p == end || (*p & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (*p++ & 0x3F);
        }
        result += valid && code <= 0x10FFFF ? static_cast<wchar_t>(code) : L'\uFFFD';
    }
    return result;
}

QuietGdalErrors::QuietGdalErrors()
{
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

QuietGdalErrors::~QuietGdalErrors()
{
    CPLPopErrorHandler();
}

void QuietGdalErrors::raise(HRESULT hr, const std::wstring& description) const
{
    const char* message = CPLGetLastErrorMsg();
    if (!message || !*message)
        _com_issue_errorex(hr, description);
    _com_issue_errorex(hr, description + L": " + from_utf8(message));
}

std::wstring quoted_path(const std::string& utf8_path)
{
    if (utf8_path.empty())
        return L"(a clipped or projected raster)";
    return L"\"" + from_utf8(utf8_path) + L"\"";
}

}  // namespace raster
