#include "wordpublish/desktop_handoff.h"

#include "platform/desktop/desktop_entries.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <stop_token>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quillfen {
namespace {

// A helper that has not failed by then is showing something to the user.
constexpr auto settle_time = std::chrono::seconds(3);
constexpr auto reap_interval = std::chrono::milliseconds(200);

// Collects helpers still running after the settle time whenever they end,
// so they leave no zombies. Its thread stops when this library's statics go.
class helper_reaper {
public:
    void adopt(pid_t child)
    {
        const std::lock_guard lock(mutex_);
        children_.push_back(child);
        if (!worker_.joinable())
            worker_ = std::jthread([this](std::stop_token stop) { reap_until(stop); });
        wake_.notify_one();
    }

private:
    void reap_until(std::stop_token stop)
    {
        std::unique_lock lock(mutex_);
        while (!stop.stop_requested()) {
            std::erase_if(children_, [](pid_t child) {
                int ignored = 0;
                return ::waitpid(child, &ignored, WNOHANG) != 0;
            });
            if (children_.empty())
                wake_.wait(lock, stop, [this] { return !children_.empty(); });
            else
                wake_.wait_for(lock, stop, reap_interval, [] { return false; });
        }
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<pid_t> children_;
    // Last: stopped and joined before the list it reads goes.
    std::jthread worker_;
};

helper_reaper& reaper()
{
    static helper_reaper instance;
    return instance;
}

bool run_helper(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + settle_time;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reaper().adopt(child);
    return true;
}

}  // namespace

bool open_with_default_application(const std::filesystem::path& document)
{
    // xdg-open "succeeds" even when no program can show the document.
    if (!desktop::has_program_for_file(document, desktop::program_query_ms))
        return false;
    return run_helper({"xdg-open", document.string()});
}

bool has_mail_program()
{
    return desktop::has_default_application("x-scheme-handler/mailto", desktop::program_query_ms);
}

bool attach_to_new_mail(const std::filesystem::path& document)
{
    return run_helper({"xdg-email", "--attach", document.string()});
}

}  // namespace quillfen
