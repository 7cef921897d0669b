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
    return com::wide_from_utf8_replacing(text);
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
