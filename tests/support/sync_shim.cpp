/*
 * Puts its own fsync and fdatasync in front of the C library's: each call looks up the path behind
 * its descriptor and either fails with the requested error or goes on to a function found past
 * this binary with RTLD_NEXT. The request sits in one mutex-guarded state, which SyncShim writes
 * and the syncs read.
 */
#include "tests/support/sync_shim.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace velkor::test {
namespace {

struct ShimState {
    std::mutex lock;
    std::filesystem::path folder;
    int error = 0;
    bool files_too = true;
};

ShimState& state()
{
    // Built on first use, so a sync made during static initialisation finds it ready.
    static ShimState shared;
    return shared;
}

// The error a sync of `fd` is to fail with, or 0.
int failure(int fd)
{
    ShimState& shim = state();
    const std::lock_guard hold(shim.lock);
    if (shim.error == 0)
        return 0;
    char link[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(self.c_str(), link, sizeof link - 1);
    if (length <= 0)
        return 0;
    const std::filesystem::path path(std::string(link, static_cast<std::size_t>(length)));
    // With folder /t/a, a sync of /t/a matches, /t/a/f matches only while files_too is set, and
    // /t/a/b/f does not.
    return path == shim.folder || (shim.files_too && path.parent_path() == shim.folder) ? shim.error : 0;
}

template <class Sync>
int sync(const char* name, int fd)
{
    static const auto next = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, name));
    if (const int error = failure(fd); error != 0) {
        errno = error;
        return -1;
    }
    return next(fd);
}

}  // namespace

void SyncShim::fail_in(std::filesystem::path folder, int error)
{
    const std::lock_guard hold(state().lock);
    state().folder = std::move(folder);
    state().error = error;
    state().files_too = true;
}

void SyncShim::fail_folder(std::filesystem::path folder, int error)
{
    fail_in(std::move(folder), error);
    // Taken only after fail_in has released it, since one thread cannot lock a std::mutex twice.
    const std::lock_guard hold(state().lock);
    state().files_too = false;
}

void SyncShim::reset()
{
    fail_in({}, 0);
}

}  // namespace velkor::test

extern "C" int fsync(int fd)
{
    return velkor::test::sync<int (*)(int)>("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return velkor::test::sync<int (*)(int)>("fdatasync", fd);
}
