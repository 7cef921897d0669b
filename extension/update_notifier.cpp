/*
 * Compares the feed's best version with version_, which begins as the higher of the program's
 * version and the stored BlockUpTo value. take_notice() raises version_ to what it reports, so the
 * same version is not reported twice.
 */
#include "extension/update_notifier.h"

#include <stdexcept>

#include "core/registry.h"
#include "platform/win/registry_api.h"
#include "extension/news_feed.h"
#include "extension/update_poll.h"

namespace velkor {

UpdateNotifier::UpdateNotifier() : feed_(std::make_unique<NewsFeed>()), version_(program_version)
{
    try {
        const RegistryRead key(HKEY_CURRENT_USER, update_poll_key());
        const std::uint64_t blocked = parse_version(key.read_string(L"BlockUpTo"));
        if (blocked > version_)
            version_ = blocked;
    } catch (const std::runtime_error&) {
        // Nothing skipped yet.
    }
}

UpdateNotifier::~UpdateNotifier() = default;

bool UpdateNotifier::take_notice()
{
    // A load started here may still be running when process() looks; its result then waits for a
    // later call.
    feed_->start_load();
    feed_->process();
    if (feed_->best_version() <= version_)
        return false;
    version_ = feed_->best_version();
    url_ = feed_->best_url();
    return true;
}

}  // namespace velkor
