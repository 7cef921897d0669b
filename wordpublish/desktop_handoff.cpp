#include "wordpublish/desktop_handoff.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quillfen {
namespace {

// A helper that has not failed by then is showing something to the user.
constexpr auto settle_time = std::chrono::seconds(3);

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
    // Still running: reap it whenever it ends, so it leaves no zombie.
    std::thread([child] {
        int ignored = 0;
        ::waitpid(child, &ignored, 0);
    }).detach();
    return true;
}

}  // namespace

bool open_with_default_application(const std::filesystem::path& document)
{
    return run_helper({"xdg-open", document.string()});
}

bool attach_to_new_mail(const std::filesystem::path& document)
{
    return run_helper({"xdg-email", "--attach", document.string()});
}

}  // namespace quillfen
