#pragma once
// The renames and removals this process makes in chosen folders, seen from
// below: the test binary's own rename, renameat2 and unlink stand before the
// C library's, count each call whose first path lies in a watched folder,
// and on request kill the process before one of them (a real SIGKILL at
// that step), refuse swaps as a file system without RENAME_EXCHANGE does,
// or fail a rename onto a chosen file as a file held elsewhere would.
// Without a request every call goes straight through.
#include <filesystem>
#include <string>
#include <vector>

namespace velkor::test {

class RenameShim {
public:
    // Counts from zero the calls in these folders from now on.
    static void watch(std::vector<std::filesystem::path> folders);
    static int calls();
    // The first path of each counted call, in order.
    static std::vector<std::string> paths();
    // The process kills itself with SIGKILL before the n-th counted call (from 1).
    static void kill_before_call(int n);
    // renameat2 with RENAME_EXCHANGE fails with EINVAL.
    static void refuse_exchange();
    // A rename onto `target` fails with `error`.
    static void fail_renames_onto(const std::filesystem::path& target, int error);
    // Back to going straight through, watching nothing.
    static void reset();
};

}  // namespace velkor::test
