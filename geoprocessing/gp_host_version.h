#pragma once
// The probe of the installed desktop GIS release that tools consult when
// they fill a derived output.

#include <optional>
#include <string>

namespace gputils {

// The rule on the registry's texts: RealVersion "9.1" with SPBuild
// "9.1.0.750" is recent, with "9.1.0.722" it is not; "9.2" and "10.0" are.
bool is_recent_host_version(const std::wstring& real_version, const std::optional<std::wstring>& sp_build);

// True for release 9.2 and later, and for 9.1 from build 750 on; false
// when the release cannot be read. Read once per process.
bool is_recent_host();

}  // namespace gputils
