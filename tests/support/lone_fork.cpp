/*
 * The process's threads are listed from /proc/self/task again and again until no other is left,
 * and only then is fork() called. The names gathered on the way serve the error text when the
 * limit passes first.
 */
#include "tests/support/lone_fork.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// The names of the process's threads; one entry means this thread alone.
std::vector<std::string> thread_names()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        // A thread may end between the listing and this read; its name is then empty, but it
        // counts until the next listing.
        std::string name;
        std::getline(comm, name);
        names.push_back(task.path().filename().string() + " " + name);
    }
    return names;
}

}  // namespace

pid_t fork_when_alone(std::chrono::milliseconds limit)
{
    const auto give_up = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> names = thread_names();
    // Only this thread can start new ones, so once alone it stays alone.
    while (names.size() > 1) {
        if (std::chrono::steady_clock::now() > give_up) {
            std::string text = "cannot fork safely: other threads are still running:";
            for (const auto& name : names)
                text += " [" + name + "]";
            throw std::runtime_error(text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        names = thread_names();
    }
    // Returns twice, as fork() does: 0 in the child, the child's pid in the parent.
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
    return pid;
}

}  // namespace velkor::test
