/*
 * Parses a feed in one pass and keeps the highest version with its address. A document of the
 * wrong shape gives nullopt, while a well-formed feed with no usable item gives an offer of
 * version 0.
 */
#include "extension/news_feed_document.h"

#include <tinyxml2.h>

#include "core/text_trim.h"
#include "extension/update_poll.h"
#include "platform/com/text_encoding.h"

namespace velkor {
namespace {

std::wstring element_text(const tinyxml2::XMLElement& element)
{
    // GetText() is null for an element without leading text, such as an empty one.
    const char* text = element.GetText();
    return text ? utils::trim(com::wide_from_utf8_replacing(text), utils::white_space_set) : std::wstring();
}

}  // namespace

std::optional<news_feed_offer> read_news_feed(std::string_view document)
{
    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;
    const tinyxml2::XMLElement* rss = xml.RootElement();
    if (!rss || std::string_view(rss->Name()) != "rss")
        return std::nullopt;
    const tinyxml2::XMLElement* channel = rss->FirstChildElement("channel");
    if (!channel)
        return std::nullopt;
    news_feed_offer offer;
    for (auto* item = channel->FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
        const auto* version = item->FirstChildElement("version");
        const auto* url = item->FirstChildElement("url");
        if (!version || !url)
            continue;
        const std::uint64_t number = parse_version(element_text(*version));
        // Starting from 0 and using a strict comparison, versions 5, 7, 7 leave the address of the
        // first 7.
        if (number > offer.best_version) {
            offer.best_version = number;
            offer.best_url = element_text(*url);
        }
    }
    return offer;
}

}  // namespace velkor
