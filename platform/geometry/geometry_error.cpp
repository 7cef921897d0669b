/*
 * Raises geometry failures as COM errors with Geometry as their source, and prepares the text for
 * them.
 */
#include "platform/geometry/geometry_error.h"

#include "platform/com/com_error.h"

namespace geometry {

void raise(HRESULT hr, const std::wstring& description)
{
    _com_issue_errorex(hr, description, L"Geometry");
}

void require(const void* argument, const wchar_t* name)
{
    if (!argument)
        raise(E_POINTER, std::wstring(L"The ") + name + L" is missing.");
}

std::wstring widen(const char* text)
{
    std::wstring result;
    // Each byte from 0x80 up becomes one question mark, so a two-byte UTF-8 letter gives two. Null
    // gives an empty string.
    for (; text && *text; ++text)
        result.push_back(static_cast<unsigned char>(*text) < 0x80 ? wchar_t(*text) : L'?');
    return result;
}

}  // namespace geometry
