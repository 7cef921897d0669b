#pragma once
// Text at the GDAL boundary (UTF-8) and GDAL's error reports, for the
// spatial reference sources. Internal to platform_geometry.
#include <string>

namespace spatial_reference_text {

std::wstring from_utf8(const char* text);
std::string to_utf8(const std::wstring& text);

// Keeps GDAL's error messages off the console while alive and collects the
// last one, for the description of the error we raise instead.
class QuietGdalErrors {
public:
    QuietGdalErrors();
    ~QuietGdalErrors();
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;

    // The last GDAL message since construction, or fallback when none.
    std::wstring last_message(const std::wstring& fallback) const;
};

}  // namespace spatial_reference_text
