#include "extension/news_feed.h"

#include <stdexcept>
#include <thread>

#include "extension/capped_http_get.h"
#include "extension/news_feed_document.h"
#include "extension/update_poll.h"
#include "platform/com/text_encoding.h"

namespace velkor {

struct NewsFeed::load {
    std::atomic<bool> finished{false};
    std::atomic<bool> abort{false};
    // Written by the worker before `finished`, read after it.
    std::optional<std::string> document;
    std::thread worker;

    load(std::string url, const NewsFeed::fetch_function& fetch)
    {
        worker = std::thread([this, url = std::move(url), fetch] {
            // nothing may leave this thread (that would end the program): the poll just failed
            try {
                document = fetch(url, abort);
            } catch (...) {
                document.reset();
            }
            finished = true;
        });
    }
    ~load()
    {
        abort = true;
        if (worker.joinable())
            worker.join();
    }
};

NewsFeed::NewsFeed(fetch_function fetch) : fetch_(std::move(fetch))
{
    if (!fetch_)
        fetch_ = [](const std::string& url, const std::atomic<bool>& abort) {
            return capped_http_get(url, http_get_limits{}, abort);
        };
    start_load();
}

NewsFeed::~NewsFeed() = default;

void NewsFeed::start_load()
{
    if (load_)
        return;
    try {
        const std::wstring address = news_feed_address();
        if (!address.empty() && news_poll_due())
            load_ = std::make_unique<load>(com::utf8_from_wide(address), fetch_);
    } catch (const std::runtime_error&) {
        // No poll this time; the next click tries again.
    }
}

void NewsFeed::process()
{
    if (!load_ || !load_->finished)
        return;
    try {
        const auto offer = load_->document ? read_news_feed(*load_->document) : std::nullopt;
        save_poll_result(offer.has_value());
        if (offer && offer->best_version > best_version_) {
            best_version_ = offer->best_version;
            best_url_ = offer->best_url;
        }
    } catch (const std::runtime_error&) {
        // A feed that cannot be read offers no update; it is polled again next time.
    }
    load_.reset();
}

}  // namespace velkor
