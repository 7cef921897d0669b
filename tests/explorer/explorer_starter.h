#pragma once
// The test's side of the explorer's starter (starter/): the program is
// started once, preloaded with the fault shim that no fault is set for, and
// each run is a fork of it that runs velkorgp's or the child program's main
// in the environment the test has when it asks, with the shim's settings
// added.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/faulty_child.h"

namespace velkor::test::explorer {

class Starter {
public:
    Starter();
    ~Starter();
    Starter(const Starter&) = delete;
    Starter& operator=(const Starter&) = delete;

    // Runs `program` ("velkorgp" or "child") with `arguments` in the test's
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
