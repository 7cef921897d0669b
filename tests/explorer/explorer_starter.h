#pragma once
// The test's side of an explorer's starter (starter/): the starter is
// started once, preloaded with the fault shim that no fault is set for, and
// each run is a fork of it that runs the main of a program it holds in the
// environment the test has when it asks, with the settings asked for added.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/faulty_child.h"

namespace velkor::test::explorer {

class Starter {
public:
    // The starter program at `path`.
    explicit Starter(const char* path);
    ~Starter();
    Starter(const Starter&) = delete;
    Starter& operator=(const Starter&) = delete;

    // Runs `program` (a name the starter knows: "velkorgp") with `arguments` in the test's
    // environment plus `extra` (NAME=VALUE each), its output to `out` and
    // `err`; killed after `limit`.
    faults::test::Finished run(const std::string& program, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& extra, const std::filesystem::path& out,
                               const std::filesystem::path& err,
                               std::chrono::seconds limit = std::chrono::seconds(120));

private:
    std::string next_line(std::chrono::seconds limit, pid_t run);

    pid_t pid_ = -1;
    int requests_ = -1;
    int answers_ = -1;
    std::string pending_;
    bool timed_out_ = false;
};

}  // namespace velkor::test::explorer
