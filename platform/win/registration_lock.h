#pragma once
// Registering a library writes many keys one after another; a process that
// read the registry half-way would find some of the library's classes and
// not others. Registrations, and the checks that decide whether one is
// needed, hold this lock: an exclusive flock on "registration.lock" in the
// registry folder, held by one process at a time, the others waiting.
#include <filesystem>

namespace win {

class registration_lock {
public:
    // Waits for the lock; throws std::system_error when the lock file cannot
    // be made or locked.
    registration_lock();
    ~registration_lock();
    registration_lock(const registration_lock&) = delete;
    registration_lock& operator=(const registration_lock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace win
