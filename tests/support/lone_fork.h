#pragma once
// fork() copies only the calling thread, with every lock as it was. A thread
// still on its way out (a pool thread whose owner has been told it is done,
// still running its exit path) may hold the allocator's lock, and a child
// that runs code after the fork then hangs at its first allocation. Forking
// only once this thread is the process's last keeps the child's locks free.
#include <sys/types.h>

#include <chrono>

namespace velkor::test {

// Forks once this thread is the only one in the process, waiting up to
// `limit` for others to end; throws std::runtime_error naming the threads
// still there after it, or when fork fails.
pid_t fork_when_alone(std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace velkor::test
