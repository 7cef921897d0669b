#pragma once
// The product's identity and the registry key its settings live under.
#include <cstdint>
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

// Versions are four 16-bit parts in one 64-bit value (major in the highest
// bits). 5.0.0.410: the version of this program.
inline constexpr std::uint64_t program_version = (std::uint64_t{5} << 48) | 410;

// Pieces split at "." (empty ones dropped); the first four give the parts,
// each from its leading digits (0 when none), low 16 bits kept.
std::uint64_t parse_version(const std::wstring& text);
// The first `parts` parts joined by ".".
std::wstring version_to_string(std::uint64_t version, int parts);

// The maker's web pages named in the product's windows: settings of these
// names under general_key(), placeholders of the .example domain while they
// are not set; an empty setting means no address.
inline constexpr const wchar_t* product_web_site_setting = L"ProductWebSite";
inline constexpr const wchar_t* maker_web_site_setting = L"MakerWebSite";
inline constexpr const wchar_t* feedback_page_setting = L"FeedbackPage";
std::wstring product_web_site();
std::wstring maker_web_site();
std::wstring feedback_page();

// Software\<company>\Velkor Pro\5.0, under the current user.
std::wstring registry_root();
// registry_root() + "\General".
std::wstring general_key();

}  // namespace velkor
