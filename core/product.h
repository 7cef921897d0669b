#pragma once
// The product's identity and the registry key its settings live under.
#include <string>

namespace velkor {

inline constexpr int version_major = 5;
inline constexpr int version_minor = 0;

// "Velkor Pro": the caption of every message box and part of the registry key.
std::wstring product_name();
// String 10002 of the current string table; "" when it is missing.
std::wstring company_name();
int build_number();

// The folder of the core library's own file, without a trailing separator.
// Found once and cached; "" (tried again next time) when it cannot be found.
std::wstring module_directory();

// Software\<company>\Velkor Pro\5.0, under the current user.
std::wstring registry_root();
// registry_root() + "\General".
std::wstring general_key();

}  // namespace velkor
