/*
 * Converts text between GDAL's UTF-8 and wide strings, and silences GDAL's error output for a
 * scope while keeping its last message readable. Handlers form a stack, so nested scopes must end
 * in reverse order.
 */
#include "platform/geometry/spatial_reference_text.h"

#include <cpl_error.h>

#include "platform/com/text_encoding.h"

namespace spatial_reference_text {

// GDAL's texts are UTF-8; a malformed sequence becomes U+FFFD.
std::wstring from_utf8(const char* text)
{
    return text ? com::wide_from_utf8_replacing(text) : std::wstring();
}

std::string to_utf8(const std::wstring& text)
{
    return com::utf8_from_wide(text);
}

QuietGdalErrors::QuietGdalErrors()
{
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clears any earlier error, which last_message would otherwise report as this scope's own.
    CPLErrorReset();
}

QuietGdalErrors::~QuietGdalErrors()
{
    CPLPopErrorHandler();
}

std::wstring QuietGdalErrors::last_message(const std::wstring& fallback) const
{
    const char* message = CPLGetLastErrorMsg();
    if (!message || !*message)
        return fallback;
    // Joins the two, as in "fallback: message".
    return fallback + L": " + from_utf8(message);
}

}  // namespace spatial_reference_text
