/*
 * Defines the process's own rename(), which passes calls on to the next definition until the armed
 * one comes. Both arming functions replace the one shared state and restart its count, so the last
 * call wins.
 */
#include "tests/support/cut_short_renames.h"

#include <dlfcn.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace velkor::test {
namespace {

struct CutShort {
    std::string folder;
    int count = 0;
    int seen = 0;
    int error = 0;  // 0: kill after the rename
};

CutShort& cut_short()
{
    static CutShort state;
    return state;
}

using RenameFunction = int (*)(const char*, const char*);

RenameFunction real_rename()
{
    static const auto function = reinterpret_cast<RenameFunction>(::dlsym(RTLD_NEXT, "rename"));
    return function;
}

// The stored folder ends in "/": with "/a/", "/a/x.shp" counts and "/a/b/x.shp" does not. The
// empty folder before arming matches nothing.
bool in_folder(const char* path, const std::string& folder)
{
    return !folder.empty() && std::strncmp(path, folder.c_str(), folder.size()) == 0 &&
        std::strchr(path + folder.size(), '/') == nullptr;
}

}  // namespace

void kill_after_rename(const std::filesystem::path& folder, int count)
{
    cut_short() = {folder.string() + "/", count, 0, 0};
}

void fail_rename(const std::filesystem::path& folder, int count, int error)
{
    cut_short() = {folder.string() + "/", count, 0, error};
}

}  // namespace velkor::test

extern "C" int rename(const char* from, const char* to)
{
    auto& state = velkor::test::cut_short();
    // A rename outside the folder leaves the count alone. With count 2, the first and third
    // matching renames go through normally.
    if (!velkor::test::in_folder(from, state.folder) || ++state.seen != state.count)
        return velkor::test::real_rename()(from, to);
    if (state.error != 0) {
        errno = state.error;
        return -1;
    }
    const int result = velkor::test::real_rename()(from, to);
    ::raise(SIGKILL);
    return result;
}
