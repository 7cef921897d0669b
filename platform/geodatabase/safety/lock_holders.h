#pragma once
// Which programs hold a lock (flock) on a file or folder, as the system's
// lock table lists them.
#include <filesystem>
#include <string>
#include <vector>

namespace gdb {

struct LockHolder {
    int pid = 0;
    std::string program;  // its command name; "" when it cannot be read
};

// The processes other than this one holding a lock on `path`; none when
// the table cannot be read.
std::vector<LockHolder> lock_holders(const std::filesystem::path& path);

// "velkormap (process 1234)", several joined by ", ".
std::wstring holders_text(const std::vector<LockHolder>& holders);

// Whether one of them is a desktop session, which keeps its lock for as
// long as its edit stays open.
bool held_by_desktop(const std::vector<LockHolder>& holders);
// Whether this process is the desktop, whose user waits for an answer.
bool running_in_desktop();

}  // namespace gdb
