#pragma once
// What a news feed offers: the newest version its items name and that
// version's download address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

struct news_feed_offer {
    // 0 when no item names a version with an address.
    std::uint64_t best_version = 0;
    std::wstring best_url;
};

// Reads an RSS document: rss/channel/item, each with "version" and "url".
// Items lacking either are skipped; of equal versions the first one wins.
// Nothing when the text is not XML or has no rss/channel.
std::optional<news_feed_offer> read_news_feed(std::string_view document);

}  // namespace velkor
