#pragma once
// The folders one sweep works in: the inputs, the data a run writes into,
// the registry with its journal folders, HOME and the temporary folder; a
// kept copy of them all to start each faulted run from, and the programs
// run as children in them, under the fault shim when asked.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/explorer/explorer_starter.h"
#include "tests/faults/faulty_child.h"
#include "tests/support/fault_shim.h"

namespace velkor::test::explorer {

namespace fs = std::filesystem;

// A program and its arguments.
struct Command {
    std::string program;
    std::vector<std::string> arguments;
};

// What the shim does to a run: nothing (counting only), or a mode at a step.
struct Fault {
    std::optional<fault_shim::Mode> mode;
    int at = 0;
    // `at` counts write calls, each on its own, not steps.
    bool write_call = false;
    // The second_program mode's shell command line.
    std::string second_program = {};
    // More of the run's environment, NAME=VALUE each.
    std::vector<std::string> environment = {};
};

class World {
public:
    explicit World(const fs::path& root);
    ~World();

    fs::path root() const { return root_; }
    fs::path in() const { return root_ / "in"; }
    fs::path data() const { return root_ / "data"; }
    fs::path registry() const { return root_ / "registry"; }
    fs::path home() const { return root_ / "home"; }
    fs::path tmp() const { return root_ / "tmp"; }
    fs::path logs() const { return root_ / "logs"; }
    // The journal folders the starts read.
    std::vector<fs::path> journals() const
    {
        return {registry() / "replacements", registry() / "edit-saves", registry() / "writes", registry() / "appends"};
    }
    // The folders the shim watches: the data first (the one made read-only).
    std::vector<fs::path> watched() const;

    // Whether a record of a run is in the journal folders, left for the
    // next start.
    bool records_left() const;

    // Keeps the world as it is now under `name`, or puts it back so.
    void keep(const std::string& name) const;
    void restore(const std::string& name) const;

    // What the starts find, as one text: the data, the temporary folder and
    // the records, with the records' numbers (identities, times, process),
    // their random names and the data's written time stamps left out, so
    // that two runs stopped at the same point give one text.
    std::string state_key() const;

    // Makes every entry of the journal folders five minutes old, as a start
    // a while after the run finds them: a record younger than a minute may
    // be a live run's.
    void age_records() const;

    // Runs the command as a child under the shim doing `fault`, logging
    // its steps to `log` and its write calls to `write_log` when given.
    faults::test::Finished run(const Command& command, const Fault& fault = {},
                               const std::optional<fs::path>& log = std::nullopt,
                               const std::optional<fs::path>& write_log = std::nullopt) const;
    // The first start, velkorgp list, under the shim; the steps it took
    // go to `log`.
    faults::test::Finished start_velkorgp(const Fault& fault = {},
                                          const std::optional<fs::path>& log = std::nullopt) const;
    // What the first start repairs, one program after another: velkorgp
    // list finishes the journal's records; a file geodatabase's next
    // opening deals with the backup of an edit, which no record names.
    std::vector<Command> repairing_starts() const;
    // The second start: velkormap drawing the datasets no run writes.
    faults::test::Finished start_velkormap() const;

private:
    // Runs the command with `settings` (NAME=VALUE each) added to the
    // environment, its output to NAME.out and NAME.err among the logs.
    faults::test::Finished start(const Command& command, const std::vector<std::string>& settings,
                                 const std::string& name) const;

    fs::path root_;
    // Run velkorgp and the child program, and velkormap; each made at its
    // first start.
    mutable std::unique_ptr<Starter> starter_;
    mutable std::unique_ptr<Starter> desktop_starter_;
};

}  // namespace velkor::test::explorer
