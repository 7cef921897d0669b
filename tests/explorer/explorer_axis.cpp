/*
 * Finds a named row, picks a scratch folder, thins a run's recorded steps to a sample and judges
 * how a run ended. The judgement is a list of fault texts, empty when the end is one the mode
 * allows.
 */
#include "tests/explorer/explorer_axis.h"

#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/explorer/step_sample.h"

namespace velkor::test::explorer {

const PathRow& path_row(const std::string& name)
{
    for (const PathRow& row : path_rows())
        if (row.name() == name)
            return row;
    throw std::logic_error("the explorer has no row " + name);
}

fs::path scratch_root()
{
    const fs::path memory = "/dev/shm";
    struct statvfs room {};
    constexpr unsigned long long needed = 2ULL << 30;
    // f_bavail counts blocks of f_frsize bytes open to ordinary users; their product must reach 2
    // GiB.
    if (::statvfs(memory.c_str(), &room) == 0 && ::access(memory.c_str(), W_OK) == 0 &&
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= needed)
        return memory;
    return fs::temp_directory_path();
}

std::vector<int> sampled_steps(const World& world, const std::vector<fault_shim::Step>& steps, int first)
{
    std::vector<std::string> texts;
    // first counts from 1: with first 3 the texts begin at steps[2], and a chosen 1 becomes 3
    // below.
    for (std::size_t i = static_cast<std::size_t>(first - 1); i < steps.size(); ++i) {
        fs::path path = steps[i].path;
        // A file directly in a journal folder is reduced to its extension, so a7.tmp and b9.tmp
        // there give the same text.
        for (const auto& journal : world.journals())
            if (path.parent_path() == journal)
                path = journal / path.extension();
        texts.push_back(steps[i].call + " " + path.string());
    }
    std::vector<int> chosen = explorer::sampled_steps(texts);
    for (int& n : chosen)
        n += first - 1;
    return chosen;
}

std::vector<std::string> faults_of_run_end(const faults::test::Finished& run, fault_shim::Mode mode,
                                           const Checker& checker)
{
    if (fault_shim::is_kill(mode)) {
        if (run.signal != SIGKILL)
            return {"the run was not killed: " + run.err};
    } else if (run.signal != 0) {
        return {"the run ended by signal " + std::to_string(run.signal) + ": " + run.err};
    } else if (run.exit_code == 0 && checker.whole_now() != Whole::new_state) {
        return {"the run reported success but its output is not whole and new: " + run.out};
    }
    // Also reached after a nonzero exit without a signal: a reported failure is no fault here,
    // whatever the output holds.
    return {};
}

}  // namespace velkor::test::explorer
