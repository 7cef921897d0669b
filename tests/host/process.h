#pragma once
// Runs velkorgp as a child process, its output caught in files.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velkorgp::test {

struct Output {
    int exit_code = -1;
    std::string out;
    std::string err;
};

class Process {
public:
    // With `own_registry`, the program keeps its registry in that folder and,
    // when the test runs as root, runs as the unprivileged user, so that
    // folder modes refuse its writes as they refuse a user's. Output goes to
    // NAME.out and NAME.err in the folder. `environment` entries (NAME=VALUE)
    // are added to the test's own.
    Process(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
            const std::filesystem::path& own_registry = {}, const std::string& name = "velkorgp",
            const std::string& program = VELKORGP_PATH, const std::vector<std::string>& environment = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // What the program wrote to standard output and standard error so far.
    std::string output_text() const;
    std::string error_text() const;
    // Whether the program has not ended yet (it is not reaped here).
    bool running() const;
    // Waits for the end.
    Output wait();
    // Waits for the end at most `bound` (a program that hangs is then ended
    // by the destructor); nothing when it had not ended.
    std::optional<Output> wait_for(std::chrono::seconds bound);

private:
    pid_t pid_ = -1;
    std::filesystem::path out_;
    std::filesystem::path err_;
};

// Runs to the end.
// `program` is velkorgp unless another is given.
Output run(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
           const std::filesystem::path& own_registry = {}, const std::string& program = VELKORGP_PATH,
           const std::vector<std::string>& environment = {});

std::vector<std::string> lines(const std::string& text);

}  // namespace velkorgp::test
