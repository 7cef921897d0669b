#pragma once
// Versions as four 16-bit parts in one 64-bit value (major in the highest
// bits), and the schedule of the news poll kept in the registry.
#include <cstdint>
#include <string>

namespace velkor {

// 5.0.0.410: the version of this program.
inline constexpr std::uint64_t program_version = (std::uint64_t{5} << 48) | 410;

// Pieces split at "." (empty ones dropped); the first four give the parts,
// each from its leading digits (0 when none), low 16 bits kept.
std::uint64_t parse_version(const std::wstring& text);
// The first `parts` parts joined by ".".
std::wstring version_to_string(std::uint64_t version, int parts);

// registry_root() + "\UpdateInfoPoll", under the current user.
std::wstring update_poll_key();
// The news feed's address: the poll key's "FeedURL", which the installer
// writes; "" (no polling) when there is none.
std::wstring news_feed_address();
// The maker's web pages named in the product's windows.
std::wstring product_web_site();
std::wstring maker_web_site();
std::wstring feedback_page();

// Whether a feed load should start now: polling is on and the period since
// the last completed poll has passed (half an hour after a failed one).
bool news_poll_due();
// Records a completed poll at the current time; failures are silent.
void save_poll_result(bool succeeded);
// Remembers the version the user asked not to hear about again.
void save_block_up_to(std::uint64_t version);

}  // namespace velkor
