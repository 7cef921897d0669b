#include "tests/explorer/shared_slices.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/win/file_descriptor.h"

namespace velkor::test::explorer {
namespace {

namespace fs = std::filesystem;

// The start time of process `pid` in clock ticks since boot, which tells it
// from a later process given the same number; empty when it is gone.
std::string start_time(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in brackets may hold blanks; the fields after it do not.
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos)
        return {};
    std::istringstream fields(text.substr(name_end + 2));
    std::string field;
    // The state is field 3 of the file and the start time field 22.
    for (int n = 3; n <= 22 && fields >> field; ++n)
        if (n == 22)
            return field;
    return {};
}

std::string run_name(pid_t pid, const std::string& started)
{
    return std::to_string(pid) + "-" + started;
}

// Whether the run a folder was named for has ended.
bool run_ended(const std::string& name)
{
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos)
        return true;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    if (end != name.c_str() + dash || pid <= 0)
        return true;
    return start_time(static_cast<pid_t>(pid)) != name.substr(dash + 1);
}

std::string file_text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Whole or not at all, for a reader that comes after a maker that was killed.
void write_whole(const fs::path& path, const std::string& text)
{
    const fs::path draft = path.string() + ".draft";
    {
        std::ofstream file(draft, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush())
            throw std::runtime_error("cannot write " + draft.string());
    }
    fs::rename(draft, path);
}

}  // namespace

std::optional<fs::path> shared_folder(const std::string& what)
{
    const char* setting = std::getenv("VELKOR_EXPLORER_SHARED");
    if (!setting || !*setting)
        return std::nullopt;
    const fs::path base = setting;
    const pid_t run = ::getppid();
    const std::string started = start_time(run);
    if (started.empty())
        return std::nullopt;
    std::error_code error;
    fs::create_directories(base, error);
    for (const auto& entry : fs::directory_iterator(base, error)) {
        std::error_code ignored;
        if (run_ended(entry.path().filename().string()))
            fs::remove_all(entry.path(), ignored);
    }
    const fs::path folder = base / run_name(run, started) / what;
    fs::create_directories(folder, error);
    if (error)
        return std::nullopt;
    return folder;
}

std::vector<std::string> shared_slices(const fs::path& folder, int count, int own,
                                       const std::function<std::string(int)>& make)
{
    std::vector<std::optional<std::string>> texts(static_cast<std::size_t>(count));
    // Takes slice `s` unless another part holds it and `wait` is false.
    const auto take = [&](int s, bool wait) {
        const fs::path stem = folder / ("slice" + std::to_string(s));
        const win::file_descriptor lock(::open((stem.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock.get() < 0)
            throw std::system_error(errno, std::generic_category(), "cannot open " + stem.string() + ".lock");
        int taken = 0;
        while ((taken = ::flock(lock.get(), LOCK_EX | (wait ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
        }
        if (taken != 0) {
            if (errno == EWOULDBLOCK)
                return;
            throw std::system_error(errno, std::generic_category(), "cannot lock " + stem.string() + ".lock");
        }
        const fs::path done = stem.string() + ".done";
        if (fs::exists(done)) {
            texts[static_cast<std::size_t>(s)] = file_text(done);
        } else {
            std::string text = make(s);
            write_whole(done, text);
            texts[static_cast<std::size_t>(s)] = std::move(text);
        }
    };
    std::vector<int> order{own};
    for (int s = 0; s < count; ++s)
        if (s != own)
            order.push_back(s);
    for (const int s : order)
        take(s, false);
    for (const int s : order)
        if (!texts[static_cast<std::size_t>(s)])
            take(s, true);
    std::vector<std::string> all;
    for (auto& text : texts)
        all.push_back(std::move(*text));
    return all;
}

}  // namespace velkor::test::explorer
