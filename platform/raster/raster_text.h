#pragma once
// Text and errors at the GDAL boundary. Internal to platform_raster.
#include <string>

#include "platform/com/hresult.h"

namespace raster {

std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const std::string& text);

// Keeps GDAL's messages off the console while alive and remembers the last
// one, to explain the error raised instead.
class QuietGdalErrors {
public:
    QuietGdalErrors();
    ~QuietGdalErrors();
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;

    // Raises _com_error with the description, followed by GDAL's last
    // message when there is one.
    [[noreturn]] void raise(HRESULT hr, const std::wstring& description) const;
};

// The path quoted for a message; a virtual raster says what it is.
std::wstring quoted_path(const std::string& utf8_path);

}  // namespace raster
