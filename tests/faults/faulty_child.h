#pragma once
// Children that meet a fault: a file size limit that makes writes fail as on
// a full disk, a kill mid-write, a folder that turns read-only under them.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace faults::test {

// The user that a child of a root test runs as where modes must bind it.
inline constexpr unsigned unprivileged_user = 65534;

struct ChildSetup {
    // Writes past this many bytes of any file fail with EFBIG (SIGXFSZ is
    // ignored), as they fail with ENOSPC on a full disk.
    std::optional<unsigned long> file_size_limit;
    // When the test runs as root, the child runs as the unprivileged user.
    bool unprivileged = false;
    // The child's address space may grow by this many bytes beyond what it
    // holds at the fork (RLIMIT_AS, as `ulimit -v` sets it); allocations
    // past it fail.
    std::optional<unsigned long> memory_growth_limit;
};

struct Finished {
    // The exit code, or -1 when a signal ended the child.
    int exit_code = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

// A forked child, killed and reaped when the object goes.
class Child {
public:
    // Runs `program` with `arguments`; standard output and error go to
    // NAME.out and NAME.err in `folder`, through pipes, so that no file
    // size limit cuts them short.
    static Child program(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, const ChildSetup& setup, const std::string& name);
    // Runs `work` and exits with what it returns.
    static Child function(const std::function<int()>& work, const ChildSetup& setup);

    Child(Child&& other) noexcept;
    Child& operator=(Child&&) = delete;
    ~Child();

    pid_t pid() const { return pid_; }
    std::string error_text() const;
    void kill_now();
    // Waits up to `limit`; a child still running then is killed and the
    // result says so (signal SIGKILL, err naming the timeout).
    Finished wait(std::chrono::seconds limit = std::chrono::seconds(120));

private:
    Child(pid_t pid, std::filesystem::path out, std::filesystem::path err);
    void reap(int* status);

    pid_t pid_ = -1;
    std::filesystem::path out_;
    std::filesystem::path err_;
    std::vector<std::thread> copiers_;
};

// Runs `work` in a child set up so and returns the text it reports, with
// how the child ended.
std::pair<std::string, Finished> report_of_child(const std::function<std::string()>& work, const ChildSetup& setup);

// Polls `condition` until it holds or `limit` passes; false on timeout.
bool wait_until(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60));

std::string file_bytes(const std::filesystem::path& path);

// Every regular file under `folder` with its bytes, by path relative to it.
std::vector<std::pair<std::string, std::string>> folder_bytes(const std::filesystem::path& folder);

// Makes `path` and all in it the unprivileged user's when the test runs as
// root, so that a child running as that user can use it.
void hand_over(const std::filesystem::path& path);

}  // namespace faults::test
