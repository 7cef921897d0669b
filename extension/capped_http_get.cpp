/*
 * Runs one blocking libcurl download and gathers the body in memory. curl_easy_perform() calls
 * collect() for each piece of data and progress() from time to time; both work on the transfer
 * state on the caller's stack, and either can end the transfer, which then yields no result.
 */
#include "extension/capped_http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace velkor {
namespace {

struct transfer {
    std::string body;
    std::size_t max_bytes;
    const std::atomic<bool>* abort;
};

// A body of exactly max_bytes is still accepted; with a limit of 100 and 90 bytes held, a piece of
// 11 is refused.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& state = *static_cast<transfer*>(user);
    const std::size_t bytes = size * count;
    // Returning less than was given stops the transfer with an error.
    if (state.body.size() + bytes > state.max_bytes)
        return 0;
    state.body.append(data, bytes);
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<transfer*>(user)->abort->load() ? 1 : 0;
}

struct easy_deleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

std::optional<std::string> capped_http_get(const std::string& url, const http_get_limits& limits,
                                           const std::atomic<bool>& abort)
{
    static std::once_flag initialised;
    // curl_global_init() must run once before the first handle is made, even when several threads
    // arrive together.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const std::unique_ptr<CURL, easy_deleter> handle(curl_easy_init());
    if (!handle)
        return std::nullopt;
    transfer state{{}, limits.max_bytes, &abort};
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only lead to an https address.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_seconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.total_timeout_seconds);
    // Refuses at once a body whose announced length is too big; collect() covers lengths not
    // announced.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
    // Without this libcurl does not call progress(), and abort would go unnoticed.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state);
    if (curl_easy_perform(h) != CURLE_OK)
        return std::nullopt;
    return std::move(state.body);
}

}  // namespace velkor
