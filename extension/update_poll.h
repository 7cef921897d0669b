#pragma once
// The schedule of the news poll kept in the registry.
#include <cstdint>
#include <string>

#include "core/product.h"

namespace velkor {

// registry_root() + "\UpdateInfoPoll", under the current user.
std::wstring update_poll_key();
// The news feed's address: the poll key's "FeedURL", which the installer
// writes; "" (no polling) when there is none, or when it is neither https nor
// on this machine: the feed decides which download link the user is shown.
std::wstring news_feed_address();
// Whether a feed load should start now: polling is on and the period since
// the last completed poll has passed (half an hour after a failed one).
bool news_poll_due();
// Records a completed poll at the current time; failures are silent.
void save_poll_result(bool succeeded);
// Remembers the version the user asked not to hear about again.
void save_block_up_to(std::uint64_t version);

}  // namespace velkor
