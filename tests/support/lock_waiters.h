#pragma once
// A process blocked in the kernel on a file lock another holds, as the
// kernel lists it: the outside sign that a wait for a lock has begun.
#include <sys/types.h>

#include <chrono>

namespace velkor::test {

// Whether process `pid` is blocked now waiting for a flock() or fcntl() lock.
bool waits_for_a_lock(pid_t pid);

// Waits until process `pid` is blocked on a lock; false when it is not by
// `limit`, a give-up for a process that never reaches its wait.
bool wait_until_blocked_on_a_lock(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace velkor::test
