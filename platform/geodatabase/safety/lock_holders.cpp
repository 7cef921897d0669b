/*
 * Finds who locks a file by matching its device and inode against the lines of /proc/locks, and
 * names each process from its comm file under /proc. The list that lock_holders() builds feeds
 * both the message text and the desktop test, so neither reads the table again.
 */
#include "platform/geodatabase/safety/lock_holders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

// Compared with what comm holds, which the kernel cuts to 15 characters: a longer name here would
// never match.
constexpr const char* desktop_program = "velkormap";

std::string program_of(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

std::vector<LockHolder> lock_holders(const std::filesystem::path& path)
{
    std::vector<LockHolder> holders;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return holders;
    char device[64];
    // Spelled as the table spells it, since the two are compared as text: major 254, minor 0 and
    // inode 5678 give "fe:00:5678".
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::ifstream table("/proc/locks");
    for (std::string line; std::getline(table, line);) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; waiters are "1: -> FLOCK ...".
        std::istringstream fields(line);
        std::string number, kind, advisory, access, where;
        int pid = 0;
        // A waiter's arrow lands in `kind`, and its "WRITE" then fails to parse as a pid, so only
        // holders get through.
        if (!(fields >> number >> kind >> advisory >> access >> pid >> where) || kind != "FLOCK")
            continue;
        if (where != device || pid == ::getpid())
            continue;
        // A process may hold several locks on the file through separate opens; it is listed once.
        bool known = false;
        for (const LockHolder& holder : holders)
            known = known || holder.pid == pid;
        if (!known)
            holders.push_back({pid, program_of(pid)});
    }
    return holders;
}

std::wstring holders_text(const std::vector<LockHolder>& holders)
{
    std::wstring text;
    for (const LockHolder& holder : holders) {
        if (!text.empty())
            text += L", ";
        text += (holder.program.empty() ? L"a program" : from_utf8(holder.program)) + L" (process " +
            std::to_wstring(holder.pid) + L")";
    }
    return text;
}

bool held_by_desktop(const std::vector<LockHolder>& holders)
{
    for (const LockHolder& holder : holders)
        if (holder.program == desktop_program)
            return true;
    return false;
}

bool running_in_desktop()
{
    return program_of(::getpid()) == desktop_program;
}

}  // namespace gdb
