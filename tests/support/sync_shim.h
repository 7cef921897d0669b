#pragma once
// Syncs that fail as on a sick disk: the test binary's own fsync and
// fdatasync stand before the C library's (a binary whose syncs come from a
// library it does not link directly exports them, see
// tests/replacements/CMakeLists.txt) and fail those of a chosen folder or a
// file in it. Without a request every call goes straight through.
#include <filesystem>

namespace velkor::test {

class SyncShim {
public:
    // Syncs of `folder` and of the files in it fail with `error` from now on.
    static void fail_in(std::filesystem::path folder, int error);
    // Syncs of `folder` itself fail with `error` from now on; its files'
    // go through.
    static void fail_folder(std::filesystem::path folder, int error);
    static void reset();
};

}  // namespace velkor::test
