/*
 * Repeats the running test without root: it hands over the given files, forks, drops privileges in
 * the child and executes the same binary filtered to this one test. The child's output comes back
 * through a pipe, and its exit status and output become expectations of the test in the parent.
 */
#include "tests/support/unprivileged_rerun.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace velkor::test {

bool rerun_unprivileged_when_root(const std::vector<std::filesystem::path>& handed_over)
{
    // The child comes through here too, no longer root, and so goes on to the test body instead of
    // forking again.
    if (::geteuid() != 0)
        return false;
    for (const auto& path : handed_over) {
        if (::chown(path.c_str(), unprivileged_user_id, unprivileged_user_id) != 0)
            ADD_FAILURE() << "cannot hand over " << path;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE() << "cannot find this test program";
        // The failure is already recorded; true ends the test rather than letting it go on as
        // root.
        return true;
    }
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return true;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls: the parent may have threads.
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::dup2(pipe_ends[1], STDERR_FILENO);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        // Groups and group id go first, because after setuid the process no longer has the right
        // to change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged_user_id) != 0 || ::setuid(unprivileged_user_id) != 0)
            ::_exit(126);
        char* const arguments[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        ::execv(self, arguments);
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    std::string output;
    char buffer[4096];
    // Zero means that no write end is open any more; an interrupted read is tried again.
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run as an unprivileged user:\n" << output;
    // The child's own run must have run this test, not skipped it.
    EXPECT_NE(output.find("[       OK ] " + std::string(test->test_suite_name()) + "." + test->name()),
              std::string::npos)
        << output;
    return true;
}

}  // namespace velkor::test
