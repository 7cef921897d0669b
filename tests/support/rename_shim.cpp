/*
 * The C functions at the end take the place of the library's and hand each call to step(). That
 * asks count() whether the call is numbered and what was requested for its number, then
 * failure_onto() whether its target is to fail, and otherwise makes the real call. The RenameShim
 * setters only store requests in one shared state, guarded by its mutex. The mutex is not held
 * during the real call, so calls on several threads can overlap.
 */
#include "tests/support/rename_shim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace velkor::test {
namespace {

using Counted = RenameShim::Counted;

// The call numbers start at 1, so 0 in a number field means no request. `paths` doubles as the
// counter: its size is the number of the latest counted call.
struct ShimState {
    std::mutex lock;
    std::vector<std::filesystem::path> folders;
    Counted counted = Counted::changes;
    std::vector<std::string> paths;
    int kill_before = 0;
    int kill_after = 0;
    int stop_before = 0;
    int fail_at = 0;
    int fail_error = 0;
    int work_before = 0;
    std::function<void()> work;
    bool refuse_exchange = false;
    std::filesystem::path failing_target;
    int failure = 0;
};

ShimState& state()
{
    // Built on first use, so a rename made while other files' globals are still being initialised
    // finds it ready.
    static ShimState shared;
    return shared;
}

template <class Function>
Function real(const char* name)
{
    // RTLD_NEXT looks past this binary to the next definition; a plain call by name would come
    // back to the replacement here.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// What becomes of one call.
enum class Step { go, fail, go_then_die };

// Counts the call when `path` lies in a watched folder and calls like it are
// counted (`call` is Counted::renames for rename() itself, which is always
// counted); kills the process when it is the one asked for, or says what
// else becomes of it. `error` is what a failing call sets.
Step count(const char* path, Counted call, int& error)
{
    ShimState& shim = state();
    std::unique_lock hold(shim.lock);
    // In renames mode, renameat2 and unlink get no number, though step() still checks a renameat2
    // target.
    if (call == Counted::changes && shim.counted == Counted::renames)
        return Step::go;
    // The parent is compared as written, so a file in a subfolder of a watched folder is not
    // counted.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& watched : shim.folders)
        if (folder == watched) {
            shim.paths.emplace_back(path);
            const int number = static_cast<int>(shim.paths.size());
            if (number == shim.kill_before)
                ::kill(::getpid(), SIGKILL);
            if (number == shim.stop_before)
                ::kill(::getpid(), SIGSTOP);
            if (number == shim.work_before && shim.work) {
                // Taken out of the state first, so it runs once. The lock is released because the
                // work may itself rename or unlink, which would lock the same mutex again. Such
                // calls get later numbers: work before call 2 that removes a watched file makes
                // that removal call 3, while `number` here stays 2.
                const std::function<void()> work = std::exchange(shim.work, nullptr);
                hold.unlock();
                work();
                hold.lock();
            }
            if (number == shim.fail_at) {
                error = shim.fail_error;
                return Step::fail;
            }
            return number == shim.kill_after ? Step::go_then_die : Step::go;
        }
    return Step::go;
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

// Makes the call `go` unless the counted step or its target says otherwise.
template <class Go>
int step(const char* path, const char* target, Counted call, Go go)
{
    int error = 0;
    const Step next = count(path, call, error);
    // Applies to uncounted calls too, as long as the step is plain `go`. unlink passes no target.
    if (next == Step::go && target)
        error = failure_onto(target);
    if (error != 0) {
        errno = error;
        return -1;
    }
    // The real call's errno is left as it is for the caller.
    const int result = go();
    if (next == Step::go_then_die)
        ::kill(::getpid(), SIGKILL);
    return result;
}

}  // namespace

void RenameShim::watch(std::vector<std::filesystem::path> folders, Counted counted)
{
    // Numbering restarts at 1, but requests made earlier stay in force until they are replaced or
    // reset.
    const std::lock_guard hold(state().lock);
    state().folders = std::move(folders);
    state().counted = counted;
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

void RenameShim::kill_after_call(int n)
{
    const std::lock_guard hold(state().lock);
    state().kill_after = n;
}

void RenameShim::stop_before_call(int n)
{
    const std::lock_guard hold(state().lock);
    state().stop_before = n;
}

void RenameShim::before_call(int n, std::function<void()> work)
{
    const std::lock_guard hold(state().lock);
    state().work_before = n;
    state().work = std::move(work);
}

void RenameShim::fail_call(int n, int error)
{
    const std::lock_guard hold(state().lock);
    state().fail_at = n;
    state().fail_error = error;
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
    ShimState& shim = state();
    const std::lock_guard hold(shim.lock);
    shim.folders.clear();
    shim.counted = Counted::changes;
    shim.paths.clear();
    shim.kill_before = 0;
    shim.kill_after = 0;
    shim.stop_before = 0;
    shim.fail_at = 0;
    shim.fail_error = 0;
    shim.work_before = 0;
    shim.work = nullptr;
    shim.refuse_exchange = false;
    shim.failing_target.clear();
    shim.failure = 0;
}

}  // namespace velkor::test

using velkor::test::RenameShim;
using velkor::test::state;
using velkor::test::step;

extern "C" int rename(const char* from, const char* to) noexcept
{
    // Looked up once, at the first call, and kept.
    static const auto next = velkor::test::real<int (*)(const char*, const char*)>("rename");
    return step(from, to, RenameShim::Counted::renames, [&] { return next(from, to); });
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) noexcept
{
    static const auto next = velkor::test::real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return step(from, to, RenameShim::Counted::changes, [&] {
        // Runs after count(), so a refused swap still has its number and path recorded. The
        // refusal holds for swaps in every folder, watched or not. Taking the lock here is
        // possible because count() has already released it.
        if ((flags & RENAME_EXCHANGE) != 0) {
            const std::lock_guard hold(state().lock);
            if (state().refuse_exchange) {
                errno = EINVAL;
                return -1;
            }
        }
        return next(from_folder, from, to_folder, to, flags);
    });
}

extern "C" int unlink(const char* path) noexcept
{
    static const auto next = velkor::test::real<int (*)(const char*)>("unlink");
    return step(path, nullptr, RenameShim::Counted::changes, [&] { return next(path); });
}
