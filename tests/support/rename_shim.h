#pragma once
// The renames and removals this process makes in chosen folders, seen from
// below: the test binary's own rename, renameat2 and unlink stand before the
// C library's (a binary whose renames come from a library it does not link
// directly exports them, see tests/replacements/CMakeLists.txt), count each
// call whose first path lies in a watched folder, and on request kill the
// process before or after one of them (a real SIGKILL at that step), fail
// one, stop before one until continued, refuse swaps as a file system without RENAME_EXCHANGE does, or fail
// a rename onto a chosen file as a file held elsewhere would. Without a
// request every call goes straight through.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velkor::test {

class RenameShim {
public:
    // The calls counted: rename() alone, as a driver renames a shapefile's
    // files one by one; or every rename, swap and removal.
    enum class Counted { renames, changes };

    // Counts from zero the calls in these folders from now on.
    static void watch(std::vector<std::filesystem::path> folders, Counted counted = Counted::changes);
    static int calls();
    // The first path of each counted call, in order.
    static std::vector<std::string> paths();
    // The process kills itself with SIGKILL before the n-th counted call (from 1).
    static void kill_before_call(int n);
    // ... or right after it is done.
    static void kill_after_call(int n);
    // The process stops itself with SIGSTOP before the n-th counted call,
    // and makes it once continued: a gate that holds it at that step.
    static void stop_before_call(int n);
    // `work` runs before the n-th counted call (another program's turn).
    static void before_call(int n, std::function<void()> work);
    // The n-th counted call fails with `error` and changes nothing.
    static void fail_call(int n, int error);
    // renameat2 with RENAME_EXCHANGE fails with EINVAL.
    static void refuse_exchange();
    // A rename onto `target` fails with `error`.
    static void fail_renames_onto(const std::filesystem::path& target, int error);
    // Back to going straight through, watching nothing.
    static void reset();
};

}  // namespace velkor::test
