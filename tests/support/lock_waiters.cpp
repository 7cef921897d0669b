/*
 * The kernel's lock table is read afresh about once a millisecond until the process shows up as a
 * waiter or the limit passes.
 */
#include "tests/support/lock_waiters.h"

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace velkor::test {

// A waiter's line in /proc/locks: "12: -> FLOCK  ADVISORY  WRITE 4242 00:1b:528 0 EOF".
bool waits_for_a_lock(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advice, access;
        long holder = 0;
        // The sample line gives arrow "->" and holder 4242. A lock that is held has no arrow, so
        // "FLOCK" lands in its place and is rejected.
        if (fields >> number >> arrow >> kind >> advice >> access >> holder && arrow == "->" && holder == pid)
            return true;
    }
    return false;
}

bool wait_until_blocked_on_a_lock(pid_t pid, std::chrono::seconds limit)
{
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!waits_for_a_lock(pid)) {
        if (std::chrono::steady_clock::now() >= give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace velkor::test
