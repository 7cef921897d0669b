#include "core/url_opener.h"

#include "core/openable_document.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <list>
#include <mutex>

#include "core/text_trim.h"
#include "platform/desktop/desktop_entries.h"

namespace velkor {
namespace {

std::mutex handler_mutex;
url_handler custom_handler;

// The threads that hand addresses over. Each is joined before the handler
// it was given is replaced (its objects may go with it) and before the
// process's statics go.
class handover_workers {
public:
    handover_workers() = default;
    handover_workers(const handover_workers&) = delete;
    handover_workers& operator=(const handover_workers&) = delete;
    ~handover_workers() { join_all(); }

    void start(std::function<void()> work)
    {
        const std::lock_guard lock(mutex_);
        running_.remove_if([](const std::future<void>& worker) {
            return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        running_.push_back(std::async(std::launch::async, std::move(work)));
    }

    void join_all()
    {
        std::list<std::future<void>> joined;
        {
            const std::lock_guard lock(mutex_);
            joined.swap(running_);
        }
        for (auto& worker : joined)
            worker.wait();
    }

private:
    std::mutex mutex_;
    std::list<std::future<void>> running_;
};

// After the handler: its workers go first.
handover_workers workers;

// Starts the handler as a program with the address as one argument: nothing
// in the address can turn into a command. Not waited for, so a handler that
// stays with the browser holds up no one.
void run_desktop_handler(const std::string& url, bool)
{
    desktop::services().start_detached("xdg-open", {url});
}

velkor_desktop_url parsed_url(const std::wstring& url)
{
    return desktop::services().parse_url(utils::trim(url, utils::white_space_set));
}

bool is_web_address(const velkor_desktop_url& parsed)
{
    return parsed.valid && !parsed.host.empty() && (parsed.scheme == "http" || parsed.scheme == "https");
}

// The address in its encoded form, or "" when it must not be opened.
std::string openable_form(const std::wstring& url)
{
    const velkor_desktop_url parsed = parsed_url(url);
    return is_web_address(parsed) ? parsed.encoded : std::string();
}

void hand_over(std::string address, bool new_window)
{
    url_handler handler;
    {
        const std::lock_guard lock(handler_mutex);
        handler = custom_handler ? custom_handler : url_handler(run_desktop_handler);
    }
    // The worker owns copies of everything it uses, so it may outlive the caller.
    workers.start([handler = std::move(handler), address = std::move(address), new_window] {
        // Nothing is reported, whatever the handler raised: the browser
        // simply does not open.
        try {
            handler(address, new_window);
        } catch (...) {
        }
    });
}

bool test_handler_in_use()
{
    const std::lock_guard lock(handler_mutex);
    return static_cast<bool>(custom_handler);
}

}  // namespace

bool desktop_can_open_file(const std::filesystem::path& file)
{
    if (test_handler_in_use())
        return true;
    return desktop::has_program_for_file(file, desktop::program_query_ms);
}

bool desktop_can_open_url(const std::wstring& url)
{
    if (test_handler_in_use())
        return true;
    const velkor_desktop_url parsed = parsed_url(url);
    return is_web_address(parsed) &&
        desktop::has_default_application("x-scheme-handler/" + parsed.scheme, desktop::program_query_ms);
}

bool open_document(const std::wstring& path)
{
    // The file judged is the file handed on, whatever links led to it.
    const auto file = openable_document(path);
    if (!file)
        return false;
    hand_over(desktop::services().file_url(file->string(), {}, true), false);
    return true;
}

bool is_openable_url(const std::wstring& url)
{
    return !openable_form(url).empty();
}

bool is_secure_web_url(const std::wstring& url)
{
    const velkor_desktop_url parsed = parsed_url(url);
    return is_web_address(parsed) && parsed.scheme == "https";
}

bool is_secure_or_loopback_url(const std::wstring& url)
{
    const velkor_desktop_url parsed = parsed_url(url);
    if (!is_web_address(parsed))
        return false;
    return parsed.scheme == "https" || parsed.host == L"127.0.0.1" || parsed.host == L"localhost" ||
        parsed.host == L"::1";
}

url_handler set_url_handler(url_handler handler)
{
    workers.join_all();
    const std::lock_guard lock(handler_mutex);
    std::swap(custom_handler, handler);
    return handler;
}

void open_url(const std::wstring& url, bool new_window)
{
    std::string address = openable_form(url);
    if (!address.empty())
        hand_over(std::move(address), new_window);
}

bool open_help_page(const std::filesystem::path& page, const std::wstring& fragment)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(page, error);
    if (error || !std::filesystem::is_regular_file(file, error) || file.extension() != ".html")
        return false;
    hand_over(desktop::services().file_url(file.string(), fragment, true), false);
    return true;
}

}  // namespace velkor
