#include "extension/news_feed.h"

#include <QString>

#include <atomic>
#include <optional>
#include <thread>

#include "core/url_opener.h"
#include "extension/capped_http_get.h"
#include "extension/news_feed_document.h"
#include "extension/update_poll.h"

namespace velkor {

struct NewsFeed::load {
    std::atomic<bool> finished{false};
    std::atomic<bool> abort{false};
    // Written by the worker before `finished`, read after it.
    std::optional<std::string> document;
    std::thread worker;

    explicit load(std::string url)
    {
        worker = std::thread([this, url = std::move(url)] {
            document = capped_http_get(url, http_get_limits{}, abort);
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

NewsFeed::NewsFeed()
{
    start_load();
}

NewsFeed::~NewsFeed() = default;

void NewsFeed::start_load()
{
    if (load_)
        return;
    try {
        // The feed decides which download link the user is shown: it must
        // come over https (or from this machine itself).
        const std::wstring address = news_feed_address();
        if (is_secure_or_loopback_url(address) && news_poll_due())
            load_ = std::make_unique<load>(QString::fromStdWString(address).toStdString());
    } catch (...) {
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
    } catch (...) {
    }
    load_.reset();
}

}  // namespace velkor
