#pragma once
// Text helpers of the value classes, internal to platform_geoprocessing.
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry/fwd.h"
#include "platform/geoprocessing/gp_message.h"

namespace gp::text {

// The shortest fixed-form text that reads back as the same double.
std::wstring number(double value);
std::optional<double> parse_double(std::wstring_view text);
std::optional<long> parse_long(std::wstring_view text);

std::wstring trimmed(std::wstring_view text);
std::wstring lower(std::wstring_view text);
bool equal_ignoring_case(std::wstring_view a, std::wstring_view b);

// "a, b or c".
std::wstring choice_list(const std::wstring* items, std::size_t count);

// A coordinate system from "EPSG:n", WKT text or the path of a ".prj" file;
// _com_error E_INVALIDARG with the reason otherwise.
ISpatialReferencePtr spatial_reference_from_text(const std::wstring& text);

// An error message of the platform's checks: error code 1, as the system's
// own checks report.
inline IGPMessagePtr error(const std::wstring& text)
{
    return new_message(esriGPMessageTypeError, 1, text);
}

}  // namespace gp::text
