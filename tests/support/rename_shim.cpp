#include "tests/support/rename_shim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace velkor::test {
namespace {

struct ShimState {
    std::mutex lock;
    std::vector<std::filesystem::path> folders;
    std::vector<std::string> paths;
    int kill_before = 0;
    bool refuse_exchange = false;
    std::filesystem::path failing_target;
    int failure = 0;
};

ShimState& state()
{
    static ShimState shared;
    return shared;
}

template <class Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Counts the call when `path` lies in a watched folder; kills the process
// when it is the one asked for.
void count(const char* path)
{
    ShimState& shim = state();
    const std::lock_guard hold(shim.lock);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& watched : shim.folders)
        if (folder == watched) {
            shim.paths.emplace_back(path);
            if (static_cast<int>(shim.paths.size()) == shim.kill_before)
                ::kill(::getpid(), SIGKILL);
            return;
        }
}

// The error a rename onto `target` is to fail with, or 0.
int failure_onto(const char* target)
{
    ShimState& shim = state();
    const std::lock_guard hold(shim.lock);
    if (shim.failing_target.empty() || std::filesystem::path(target) != shim.failing_target)
        return 0;
    return shim.failure;
}

}  // namespace

void RenameShim::watch(std::vector<std::filesystem::path> folders)
{
    const std::lock_guard hold(state().lock);
    state().folders = std::move(folders);
    state().paths.clear();
}

int RenameShim::calls()
{
    const std::lock_guard hold(state().lock);
    return static_cast<int>(state().paths.size());
}

std::vector<std::string> RenameShim::paths()
{
    const std::lock_guard hold(state().lock);
    return state().paths;
}

void RenameShim::kill_before_call(int n)
{
    const std::lock_guard hold(state().lock);
    state().kill_before = n;
}

void RenameShim::refuse_exchange()
{
    const std::lock_guard hold(state().lock);
    state().refuse_exchange = true;
}

void RenameShim::fail_renames_onto(const std::filesystem::path& target, int error)
{
    const std::lock_guard hold(state().lock);
    state().failing_target = target;
    state().failure = error;
}

void RenameShim::reset()
{
    const std::lock_guard hold(state().lock);
    state().folders.clear();
    state().paths.clear();
    state().kill_before = 0;
    state().refuse_exchange = false;
    state().failing_target.clear();
    state().failure = 0;
}

}  // namespace velkor::test

using velkor::test::count;
using velkor::test::failure_onto;
using velkor::test::state;

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto next = velkor::test::real<int (*)(const char*, const char*)>("rename");
    count(from);
    if (const int error = failure_onto(to)) {
        errno = error;
        return -1;
    }
    return next(from, to);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) noexcept
{
    static const auto next = velkor::test::real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    count(from);
    if (const int error = failure_onto(to)) {
        errno = error;
        return -1;
    }
    if ((flags & RENAME_EXCHANGE) != 0) {
        const std::lock_guard hold(state().lock);
        if (state().refuse_exchange) {
            errno = EINVAL;
            return -1;
        }
    }
    return next(from_folder, from, to_folder, to, flags);
}

extern "C" int unlink(const char* path) noexcept
{
    static const auto next = velkor::test::real<int (*)(const char*)>("unlink");
    count(path);
    return next(path);
}
