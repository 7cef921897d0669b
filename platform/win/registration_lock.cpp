/*
 * Takes an exclusive flock on a file in the registry folder, making folder and file when missing,
 * and holds it for the object's lifetime.
 */
#include "platform/win/registration_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/win/registry_location.h"

namespace win {

namespace {

[[noreturn]] void throw_errno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

registration_lock::registration_lock()
{
    const std::filesystem::path folder = registry_directory();
    if (!std::filesystem::is_directory(folder)) {
        std::filesystem::create_directories(folder.parent_path());
        // Another process may make the folder after the check above, so EEXIST counts as success.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw_errno("cannot create the registry folder '" + folder.string() + "'");
    }
    const std::string path = (folder / "registration.lock").string();
    // Without O_CLOEXEC a program started meanwhile would inherit the descriptor and could keep
    // the lock after this object is gone.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw_errno("cannot open the registration lock file '" + path + "'");
    // A signal can interrupt the wait; it then starts again.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // close may change errno, which throw_errno reads.
            const int error = errno;
            ::close(fd_);
            errno = error;
            throw_errno("cannot lock the registration lock file '" + path + "'");
        }
    }
}

registration_lock::~registration_lock()
{
    // Closing the file ends the lock.
    ::close(fd_);
}

}  // namespace win
