/*
 * Starts child processes under resource limits or as another user, collects how they end and what
 * they print, and offers file and polling helpers to the tests around them. A child is forked,
 * limits itself through apply, and then either executes a program or runs a function of the test.
 * A program's output passes through pipes to threads of the parent, which write it to files; wait
 * joins those threads before it reads the files. The process id is set to -1 once the child is
 * reaped, and the kill and reap paths rely on that.
 */
#include "tests/faults/faulty_child.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <QThreadPool>

#include "tests/support/lone_fork.h"

extern char** environ;

namespace faults::test {
namespace {

namespace fs = std::filesystem;

// The size of the process's address space, from /proc/self/statm (its
// first number, in pages); 0 when it cannot be read.
unsigned long address_space_bytes()
{
    // Plain system calls and a stack buffer, because apply runs this between fork and exec. For a
    // text of "12345 678" the loop stops at the space, and 12345 pages of 4096 bytes give
    // 50565120.
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[64];
    const ssize_t read = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    unsigned long pages = 0;
    for (ssize_t i = 0; i < read && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + static_cast<unsigned long>(text[i] - '0');
    return pages * static_cast<unsigned long>(::getpagesize());
}

// Only async-signal-safe calls: the parent may have threads.
void apply(const ChildSetup& setup)
{
    // The limit counts from what the child already holds, since a forked copy of a large test
    // could exceed a fixed figure at once. A size of 0 means it could not be read, and the child
    // exits with 126 instead of running without its fault.
    if (setup.memory_growth_limit) {
        const unsigned long held = address_space_bytes();
        const rlimit limit{held + *setup.memory_growth_limit, held + *setup.memory_growth_limit};
        if (held == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(126);
    }
    // An ignored signal stays ignored across execve, so the executed program gets the write error
    // too.
    if (setup.file_size_limit) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(126);
    }
    if (setup.unprivileged && ::geteuid() == 0) {
        // The order matters: after setuid gives up root, the groups could no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged_user) != 0 || ::setuid(unprivileged_user) != 0)
            ::_exit(126);
    }
}

// Copies what the child writes into `fd` to `path` as it comes.
std::thread copier(int fd, fs::path path)
{
    return std::thread([fd, path = std::move(path)] {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero comes only when every copy of the write end is closed, so a descendant still
            // holding the output keeps this thread reading.
            if (n <= 0)
                break;
            file.write(buffer, n);
            // Flushed at each piece so that error_text can read the output of a child still
            // running.
            file.flush();
        }
        ::close(fd);
    });
}

}  // namespace

Child::Child(pid_t pid, fs::path out, fs::path err) : pid_(pid), out_(std::move(out)), err_(std::move(err)) {}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), out_(std::move(other.out_)), err_(std::move(other.err_)),
      copiers_(std::move(other.copiers_))
{
}

// A moved-from object has pid -1 and no threads, so it kills and joins nothing.
Child::~Child()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
    reap(nullptr);
}

// Blocks until the child ends, so callers kill it first or have already collected it. Clearing the
// pid keeps a later kill from hitting an unrelated process that reuses the number.
void Child::reap(int* status)
{
    if (pid_ > 0)
        ::waitpid(pid_, status, 0);
    pid_ = -1;
    for (auto& thread : copiers_)
        thread.join();
    copiers_.clear();
}

Child Child::program(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
                     const ChildSetup& setup, const std::string& name)
{
    const fs::path out = folder / (name + ".out");
    const fs::path err = folder / (name + ".err");
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must stay unchanged until execve. They
    // are gathered before the fork because allocating in the child of a threaded parent could
    // deadlock.
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the pipe ends out of executed programs; a stray write end would hold
    // back the copier's end of file. The copies dup2 makes as 1 and 2 lack the flag and survive.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for " + name);
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        throw std::runtime_error("cannot make a pipe for " + name);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        apply(setup);
        if (::dup2(out_pipe[1], 1) < 0 || ::dup2(err_pipe[1], 2) < 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (pid < 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        throw std::runtime_error("cannot start " + program);
    }
    Child child(pid, out, err);
    child.copiers_.push_back(copier(out_pipe[0], out));
    child.copiers_.push_back(copier(err_pipe[0], err));
    return child;
}

Child Child::function(const std::function<int()>& work, const ChildSetup& setup)
{
    // The child would inherit Qt's pool believing in threads it does not
    // have, and work handed to them (a picture's conversion) would never
    // run: the pool lets its threads go first.
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->waitForDone();
    // The pool's threads may still be on their way out.
    const pid_t pid = velkor::test::fork_when_alone();
    if (pid == 0) {
        apply(setup);
        // Reported when `work` throws. Leaving by _exit skips the exit handlers and static
        // destructors inherited from the test.
        int code = 125;
        try {
            code = work();
        } catch (...) {
        }
        ::_exit(code);
    }
    return Child(pid, {}, {});
}

std::string Child::error_text() const
{
    return err_.empty() ? std::string() : file_bytes(err_);
}

void Child::kill_now()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

Finished Child::wait(std::chrono::seconds limit)
{
    Finished finished;
    int status = 0;
    const bool ended = wait_until([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) {
        ::kill(pid_, SIGKILL);
        reap(&status);
    } else {
        // The poll has already reaped the child, so reap now only joins the copiers, which
        // completes the files read below.
        pid_ = -1;
        reap(nullptr);
    }
    // An exit with 126 gives exit_code 126 and signal 0; a SIGKILL gives exit_code -1 and signal
    // 9.
    if (WIFEXITED(status))
        finished.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        finished.signal = WTERMSIG(status);
    if (!out_.empty()) {
        finished.out = file_bytes(out_);
        finished.err = file_bytes(err_);
    }
    // Appended last, as reading the error file above replaces the text.
    if (!ended)
        finished.err += "\n[still running after " + std::to_string(limit.count()) + " s: killed]";
    return finished;
}

std::pair<std::string, Finished> report_of_child(const std::function<std::string()>& work, const ChildSetup& setup)
{
    int report[2];
    if (::pipe(report) != 0)
        throw std::runtime_error("no pipe for the child's report");
    Child child = Child::function(
        [&] {
            ::close(report[0]);
            const std::string text = work();
            for (std::size_t at = 0; at < text.size();) {
                // A pipe may take only part of the text, so the loop goes on from what was
                // written.
                const ssize_t n = ::write(report[1], text.data() + at, text.size() - at);
                if (n <= 0)
                    return 1;
                at += static_cast<std::size_t>(n);
            }
            return 0;
        },
        setup);
    ::close(report[1]);
    std::string text;
    char buffer[4096];
    // Read to the end before waiting: a report larger than the pipe holds would block the child in
    // write. The end comes only because the parent closed its own write end first.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    return {text, child.wait()};
}

bool wait_until(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto give_up = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::microseconds(50);
    // The condition is tested before the clock, so it is tried at least once. The pauses run 50,
    // 100, 200 and so on to 12800 microseconds, then stay at 20000.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    return true;
}

std::string file_bytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::pair<std::string, std::string>> folder_bytes(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.emplace_back(fs::relative(entry.path(), folder).string(), file_bytes(entry.path()));
    // Directory order is unspecified; sorting lets two snapshots be compared with ==. Empty
    // folders leave no trace in the result.
    std::sort(files.begin(), files.end());
    return files;
}

void hand_over(const fs::path& path)
{
    if (::geteuid() != 0)
        return;
    auto give = [](const fs::path& one) {
        // lchown changes a symbolic link itself, not the file it points to.
        if (::lchown(one.c_str(), unprivileged_user, unprivileged_user) != 0)
            throw fs::filesystem_error("cannot hand over", one, std::error_code(errno, std::generic_category()));
    };
    give(path);
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            give(entry.path());
}

}  // namespace faults::test
