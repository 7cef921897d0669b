#pragma once
// One bounded HTTP(S) download for the worker threads of background polls.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

namespace velkor {

struct http_get_limits {
    std::size_t max_bytes = 256 * 1024;
    long connect_timeout_seconds = 15;
    long total_timeout_seconds = 60;
};

// The body of a successful (2xx) answer. Nothing for any other scheme than
// http or https (redirects: https only), a failed connection, an error status,
// a body over the limit, a timeout, or when `abort` becomes true. Blocks:
// call it off the window's thread.
std::optional<std::string> capped_http_get(const std::string& url, const http_get_limits& limits,
                                           const std::atomic<bool>& abort);

}  // namespace velkor
