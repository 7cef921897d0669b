/*
 * Decides when the news feed is next loaded and records how the last load went, all in values
 * under one per-user registry key. news_poll_due reads the time and outcome that save_poll_result
 * wrote, so both must use the same time unit. Reads and writes tolerate a missing or unwritable
 * key, and the outcome is then an earlier poll or none at all.
 */
#include "extension/update_poll.h"

#include <chrono>
#include <stdexcept>

#include "config/config.h"
#include "config/update_info_config_base.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/url_opener.h"
#include "platform/win/registry_key.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// LastCheckTime counts units of this many seconds, so changing it shifts the meaning of values
// already stored.
constexpr std::int64_t poll_time_unit = 600;
constexpr std::int64_t retry_after_failure = 1800;
constexpr std::int64_t seconds_per_day = 86400;

std::int64_t now_seconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::wstring update_poll_key()
{
    return registry_root() + L"\\UpdateInfoPoll";
}

std::wstring news_feed_address()
{
    try {
        // A missing key, a missing value and a refused address all fall through to the empty
        // return.
        if (auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, update_poll_key())) {
            if (auto url = key->string_value(L"FeedURL"); url && is_secure_or_loopback_url(*url))
                return *url;
        }
    } catch (const std::runtime_error&) {
        // An unreadable value is no address.
    }
    return {};
}

bool news_poll_due()
{
    config::Config<config::UpdateInfoConfigBase, res::str::update_notification, 0> settings;
    settings.load();
    if (!settings.CheckNewVersionEnabled->value())
        return false;
    try {
        const RegistryRead key(HKEY_CURRENT_USER, update_poll_key());
        // Widened before multiplying so that the product is computed in 64 bits.
        const std::int64_t last = static_cast<std::int64_t>(key.read_dword(L"LastCheckTime")) * poll_time_unit;
        const bool succeeded = key.read_dword(L"LastCheckSucceeded", 0) != 0;
        const std::int64_t interval =
            succeeded ? std::int64_t{settings.Period->value()} * seconds_per_day : retry_after_failure;
        return now_seconds() >= last + interval;
    } catch (...) {
        // Without a readable last time the poll counts as due.
        return true;
    }
}

void save_poll_result(bool succeeded)
{
    try {
        RegistryWrite key(HKEY_CURRENT_USER, update_poll_key());
        // Rounds to the nearest unit: second 1000000 is stored as 1667 and read back as 1000200,
        // so a poll can come up to 300 seconds later than the interval says.
        key.write_dword(L"LastCheckTime", static_cast<DWORD>((now_seconds() + poll_time_unit / 2) / poll_time_unit));
        key.write_dword(L"LastCheckSucceeded", succeeded ? 1 : 0);
    } catch (const std::runtime_error&) {
        // The poll time is a convenience; a key we cannot write only means an earlier next poll.
    }
}

void save_block_up_to(std::uint64_t version)
{
    try {
        RegistryWrite key(HKEY_CURRENT_USER, update_poll_key());
        key.write_string(L"BlockUpTo", version_to_string(version, 4));
    } catch (const std::runtime_error&) {
        // A key we cannot write only means the offer comes again.
    }
}

}  // namespace velkor
