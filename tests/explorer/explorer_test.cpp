// The crash and fault explorer: every path of the table run once to count
// its file-system steps, then again for each step, killed before or after
// it, failing it with EIO or ENOSPC, or with its folder turning read-only
// there; and the start-up repair that follows a kill, killed at each of its
// own steps. After each, the next starts of both programs, and then every
// check of explorer_checks.h.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "tests/explorer/explorer_axis.h"
#include "tests/explorer/explorer_paths.h"
#include "tests/explorer/known_findings.h"
#include "tests/explorer/repair_kind.h"
#include "tests/explorer/shared_slices.h"
#include "tests/explorer/step_sample.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {
namespace {

using faults::test::Finished;
using fault_shim::Mode;

// A sweep: a mode of the shim at each step of the run, or kills of the
// start-up repair after a kill of the run at each step, or EIO at write
// calls of the run, sampled as steps are by their kind
// (`write_call_text`): a step is a run of writes to one file, whose writes
// after the first no other sweep fails. The write sweep fails each call at
// once; the flush sweep fails each write into a stream's buffer (fwrite)
// as the system fails it, at the later flush that carries its bytes, which
// the caller may never hear of.
enum class Sweep { kill_before, kill_after, eio, enospc, read_only, repair_kill, write_eio, flush_eio };

const Sweep sweeps[] = {Sweep::kill_before, Sweep::kill_after,  Sweep::eio,       Sweep::enospc,
                        Sweep::read_only,   Sweep::repair_kill, Sweep::write_eio, Sweep::flush_eio};

bool fails_write_calls(Sweep sweep)
{
    return sweep == Sweep::write_eio || sweep == Sweep::flush_eio;
}

Mode mode_of(Sweep sweep)
{
    switch (sweep) {
    case Sweep::kill_before:
        return Mode::kill_before;
    case Sweep::eio:
    case Sweep::write_eio:
        return Mode::eio;
    case Sweep::flush_eio:
        return Mode::flush_eio;
    case Sweep::enospc:
        return Mode::enospc;
    case Sweep::read_only:
        return Mode::read_only;
    case Sweep::kill_after:
    case Sweep::repair_kill:
        break;
    }
    return Mode::kill_after;
}

const char* sweep_name(Sweep sweep)
{
    if (sweep == Sweep::write_eio)
        return "write_eio";
    if (sweep == Sweep::flush_eio)
        return "flush_eio";
    return sweep == Sweep::repair_kill ? "repair_kill" : fault_shim::mode_name(mode_of(sweep));
}

// A write call as the write sweep tells them apart: its file, its size
// (one of more than 64 bytes that writes data past its file's start is a
// bulk row write of any size), whether it writes zeros and whether it
// starts its file.
std::string write_call_text(const fault_shim::WriteCall& write)
{
    constexpr std::size_t small_write = 64;
    const bool at_start = write.position == 0;
    const bool bulk = !at_start && !write.zeros && write.size > small_write;
    return (bulk ? std::string("bulk") : std::to_string(write.size)) + (write.zeros ? " zeros" : " data") +
        (at_start ? " at start " : " ") + write.path;
}

// The write calls (from 1) a sweep fails, sampled as steps are
// (`sampled_steps`): each kind where it first comes, where the kinds just
// before and after it differ, and where it comes last. With `buffered`,
// of the writes into a stream's buffer only.
std::vector<int> sampled_write_calls(const std::vector<fault_shim::WriteCall>& writes, bool buffered)
{
    std::vector<std::string> texts;
    std::vector<int> numbers;
    for (std::size_t i = 0; i < writes.size(); ++i)
        if (!buffered || writes[i].call == "fwrite") {
            texts.push_back(write_call_text(writes[i]));
            numbers.push_back(static_cast<int>(i + 1));
        }
    std::vector<int> chosen;
    for (const int n : sampled_steps(texts))
        chosen.push_back(numbers[static_cast<std::size_t>(n - 1)]);
    return chosen;
}

std::string write_text(const std::vector<fault_shim::WriteCall>& writes, int n)
{
    if (n < 1 || n > static_cast<int>(writes.size()))
        return "write call " + std::to_string(n);
    const auto& write = writes[static_cast<std::size_t>(n - 1)];
    return "write call " + std::to_string(n) + " (" + write.call + " of " + std::to_string(write.size) +
        " bytes at " + std::to_string(write.position) + (write.zeros ? ", zeros, " : ", ") + write.path + ")";
}

std::string step_text(const std::vector<fault_shim::Step>& steps, int n)
{
    if (n < 1 || n > static_cast<int>(steps.size()))
        return "step " + std::to_string(n);
    const auto& step = steps[static_cast<std::size_t>(n - 1)];
    return "step " + std::to_string(n) + " (" + step.call + " " + step.path + ")";
}

// What a sweep met: the points it acted at, and the faults found at each.
struct Findings {
    int points = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> faulty;

    void add(const std::string& where, std::vector<std::string> faults)
    {
        ++points;
        if (!faults.empty())
            faulty.emplace_back(where, std::move(faults));
    }
};

// A sweep of a row is cut into the row's parts, one test each, that take
// every parts-th step of those swept, so that CTest runs them side by side
// and none runs long.
struct Case {
    std::size_t row;
    Sweep sweep;
    int part;
};

// How CTest lists a case.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << path_rows()[c.row].name() << " " << sweep_name(c.sweep) << " part " << c.part + 1;
}

// The file geodatabase's sweeps first, their repair sweeps foremost: they
// are the longest, and CTest starts tests of equal cost in this order, so
// that the short ones fill the cores around the long ones at the end.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (std::size_t row = 0; row < path_rows().size(); ++row)
        for (const Sweep sweep : sweeps)
            // Lost flushes in the file geodatabase rows only, where the
            // catalog's rows hide them; SQLite writes through no stream,
            // and the table's time allows no more.
            if ((path_rows()[row].sweeps.empty() || path_rows()[row].sweeps.contains(sweep_name(sweep))) &&
                (sweep != Sweep::flush_eio || path_rows()[row].store == "file_gdb"))
                for (int part = 0; part < path_rows()[row].parts; ++part)
                    all.push_back({row, sweep, part});
    const auto rank = [](const Case& c) {
        return (path_rows()[c.row].store == "file_gdb" ? 0 : 2) + (c.sweep == Sweep::repair_kill ? 0 : 1);
    };
    std::stable_sort(all.begin(), all.end(), [&](const Case& a, const Case& b) { return rank(a) < rank(b); });
    return all;
}

class Explorer : protected WorldOfATest, public ::testing::TestWithParam<Case> {
protected:
    const PathRow& row() const { return path_rows()[GetParam().row]; }
    Sweep sweep() const { return GetParam().sweep; }
    int part() const { return GetParam().part; }

    // What the starts after a fault left: every fault found, and the state
    // of what the run wrote.
    struct AfterStarts {
        std::vector<std::string> faults;
        Whole whole = Whole::neither;
    };

    // The starts after a fault, and every check. The second start is the
    // same program on the same files after every first start that left
    // an equal state, so it runs once for each such state and its outcome
    // stands for the others.
    AfterStarts start_and_check(const Checker& checker)
    {
        world_.age_records();
        const Finished first = world_.start_velkorgp();
        auto [known, fresh] = second_starts_.try_emplace(world_.state_key());
        SecondStart& second = known->second;
        if (fresh) {
            second.finished = world_.start_velkormap();
            second.faults = checker.faults_after_starts();
            second.whole = checker.whole_now();
        }
        AfterStarts after{second.faults, second.whole};
        const auto claims = Checker::false_claims(first.err + second.finished.err, second.whole);
        after.faults.insert(after.faults.end(), claims.begin(), claims.end());
        if (first.exit_code != 0)
            after.faults.push_back("velkorgp list failed: " + first.err);
        if (second.finished.exit_code != 0)
            after.faults.push_back("velkormap --screenshot failed: " + second.finished.err);
        return after;
    }

    // The starts and checks after a point, or, when an earlier point left
    // the same state (`states`), what they found there.
    AfterStarts starts_once(const Checker& checker, std::map<std::string, AfterStarts>& states)
    {
        auto [known, fresh] = states.try_emplace(world_.state_key());
        if (fresh)
            known->second = start_and_check(checker);
        return known->second;
    }

    // The run faulted at step `n` (at write call `n` in the write sweep),
    // the starts, the checks.
    void sweep_run(const Checker& checker, int n, Findings& findings, std::map<std::string, AfterStarts>& states)
    {
        const fs::path log = world_.logs() / "point.log";
        const fs::path write_log = world_.logs() / "point_writes.log";
        fs::remove(log);
        fs::remove(write_log);
        const Mode mode = mode_of(sweep());
        const bool write_call = fails_write_calls(sweep());
        const Finished run = world_.run(row().run(world_), {mode, n, write_call}, log,
                                        write_call ? std::optional<fs::path>(write_log) : std::nullopt);
        const auto steps = fault_shim::read_log(log);
        const auto writes = fault_shim::read_write_log(write_log);
        // This run took fewer steps, or made fewer write calls, and never met the fault.
        if (static_cast<int>(write_call ? writes.size() : steps.size()) < n)
            return;
        std::vector<std::string> faults = faults_of_run_end(run, mode, checker);
        if (!fault_shim::is_kill(mode) && run.signal == 0 && run.exit_code == 0) {
            // Once the output stood, what a failed sync leaves unsure (the
            // removal of the old files) may be left recorded for the next
            // start, which syncs it again.
            const std::string& call = write_call ? "write" : steps[static_cast<std::size_t>(n - 1)].call;
            if (mode != Mode::read_only && (call == "fsync" || call == "fdatasync") && !world_.records_left())
                faults.push_back("a failed " + call + " was reported as success");
        }
        const bool failed = !fault_shim::is_kill(mode) && run.exit_code != 0;
        const AfterStarts after = starts_once(checker, states);
        faults.insert(faults.end(), after.faults.begin(), after.faults.end());
        if (failed && after.whole == Whole::new_state && !Checker::says_output_stands(run.out + run.err))
            faults.push_back("the run reported failure but its output stands: " + run.out + run.err);
        if (failed && after.whole == Whole::each_whole && !Checker::says_outputs_left(run.out + run.err))
            faults.push_back("the run reported failure but left part of its outputs: " + run.out + run.err);
        findings.add(write_call ? write_text(writes, n) : step_text(steps, n), std::move(faults));
    }

    // A step of a repair as repairs are told apart: a record by its
    // folder and kind, without its random name.
    std::string repair_step_text(const fault_shim::Step& step) const
    {
        fs::path path = step.path;
        for (const auto& journal : world_.journals())
            if (path.parent_path() == journal)
                path = journal / path.extension();
        return step.call + " " + path.string() + "\n";
    }

    // The run killed after step `n`, from the world as it was before.
    bool run_killed_after(int n)
    {
        world_.restore("before");
        const Finished run = world_.run(row().run(world_), {Mode::kill_after, n});
        world_.age_records();
        return run.signal == SIGKILL;
    }

    // Whether the sweep acts at every step of the run and the repair sweep
    // kills every distinct repair, or they are sampled (`step_sample.h`,
    // `repair_kind.h`).
    static bool whole_table() { return set_to_one("VELKOR_EXPLORER_FULL") || set_to_one("VELKOR_EXPLORER_ALL"); }

    // A sampled repair sweep kills a kind of repair once in the whole sweep,
    // not once in each part: each part finds the repairs at every step
    // chosen, and the kinds are dealt to the parts (`repairs_of_part`).
    bool repairs_dealt_by_kind() const { return sweep() == Sweep::repair_kill && !whole_table(); }

    // The steps of the run this part acts at, from the run's `steps`.
    std::vector<int> steps_of_part(const std::vector<fault_shim::Step>& steps) const
    {
        std::vector<int> chosen;
        if (whole_table()) {
            for (int n = 1; n <= static_cast<int>(steps.size()); ++n)
                chosen.push_back(n);
        } else if (row().most_points > 0) {
            std::vector<int> all(steps.size());
            std::iota(all.begin(), all.end(), 1);
            chosen = spread(all, row().most_points);
        } else {
            std::vector<std::string> texts;
            for (const auto& step : steps)
                texts.push_back(repair_step_text(step));
            chosen = sampled_steps(texts);
        }
        return repairs_dealt_by_kind() ? chosen : part_of(chosen, part(), row().parts);
    }

    // The steps a start takes, as repairs are told apart.
    std::string steps_taken(const Command& start, const fs::path& log)
    {
        fs::remove(log);
        world_.run(start, {}, log);
        std::string taken;
        for (const auto& step : fault_shim::read_log(log))
            taken += repair_step_text(step);
        return taken;
    }

    bool journals_empty() const
    {
        for (const auto& journal : world_.journals())
            if (fs::is_directory(journal) && !fs::is_empty(journal))
                return false;
        return true;
    }

    // Brings the world to where start `s` of the repair begins: the run
    // killed after step `n`, the earlier starts run whole.
    bool at_repair_start(int n, const std::vector<Command>& starts, std::size_t s)
    {
        if (!run_killed_after(n))
            return false;
        for (std::size_t earlier = 0; earlier < s; ++earlier)
            world_.run(starts[earlier]);
        return true;
    }

    // Keeps the world where start `s` of the repair begins, to be copied
    // back for each kill of it, when a copy serves as well as running the
    // killed run again: no record is left (records name files by
    // identity, which a copy changes) and the start takes the same steps
    // (`taken`) on the copy.
    bool kept_repair_start(int n, const std::vector<Command>& starts, std::size_t s, const std::string& taken)
    {
        if (!at_repair_start(n, starts, s) || !journals_empty())
            return false;
        world_.keep("repair");
        world_.restore("repair");
        return steps_taken(starts[s], world_.logs() / "copy.log") == taken;
    }

    // A repair to kill: the run killed after step `n`, and the steps each
    // of the first start's programs (`World::repairing_starts`) then takes.
    struct Repair {
        int n = 0;
        std::vector<Command> starts;
        std::vector<std::string> taken;
        // The steps of each start its repair is killed at (`choose_kill_points`).
        std::vector<std::vector<int>> kill_points;

        std::vector<std::string> lines(std::size_t s) const
        {
            std::vector<std::string> lines;
            std::istringstream steps(taken[s]);
            for (std::string line; std::getline(steps, line);)
                lines.push_back(line);
            return lines;
        }

        int kills() const
        {
            int count = 0;
            for (const auto& points : kill_points)
                count += static_cast<int>(points.size());
            return count;
        }
    };

    // Where each of `repairs` is killed: at every step of each start, or,
    // sampled over all the repairs of the sweep (`sampled_steps_across`),
    // a start's steps told apart by its program: each call on each file
    // where it first comes among the calls around it and where it comes
    // last in a repair (the end of a rollback); a later kind of repair is
    // killed only where no earlier one was, and at least once.
    static void choose_kill_points(std::vector<Repair>& repairs)
    {
        if (whole_table()) {
            for (Repair& repair : repairs)
                for (std::size_t s = 0; s < repair.taken.size(); ++s) {
                    std::vector<int> all(repair.lines(s).size());
                    std::iota(all.begin(), all.end(), 1);
                    repair.kill_points.push_back(std::move(all));
                }
            return;
        }
        std::vector<std::vector<std::string>> runs;
        // The start and its step of each line of `runs`.
        std::vector<std::vector<std::pair<std::size_t, int>>> at;
        for (const Repair& repair : repairs) {
            std::vector<std::string>& run = runs.emplace_back();
            auto& places = at.emplace_back();
            for (std::size_t s = 0; s < repair.taken.size(); ++s) {
                const Command& start = repair.starts[s];
                const std::string program =
                    start.program + (start.arguments.empty() ? std::string() : " " + start.arguments.front());
                int m = 0;
                for (const std::string& line : repair.lines(s)) {
                    run.push_back(program + ": " + line);
                    places.emplace_back(s, ++m);
                }
            }
        }
        const std::vector<std::vector<int>> chosen = sampled_steps_across(runs);
        for (std::size_t r = 0; r < repairs.size(); ++r) {
            repairs[r].kill_points.assign(repairs[r].taken.size(), {});
            for (const int point : chosen[r]) {
                const auto [s, m] = at[r][static_cast<std::size_t>(point - 1)];
                repairs[r].kill_points[s].push_back(m);
            }
        }
    }

    // At most `most` of the kill points of `repairs` (0: all), spread over
    // them in the order they come.
    static void keep_at_most(std::vector<Repair>& repairs, int most)
    {
        std::vector<std::tuple<std::size_t, std::size_t, int>> points;
        for (std::size_t r = 0; r < repairs.size(); ++r)
            for (std::size_t s = 0; s < repairs[r].kill_points.size(); ++s)
                for (const int m : repairs[r].kill_points[s])
                    points.emplace_back(r, s, m);
        std::vector<int> all(points.size());
        std::iota(all.begin(), all.end(), 0);
        for (Repair& repair : repairs)
            for (auto& of_start : repair.kill_points)
                of_start.clear();
        for (const int kept : spread(all, most)) {
            const auto [r, s, m] = points[static_cast<std::size_t>(kept)];
            repairs[r].kill_points[s].push_back(m);
        }
    }

    // The repair that the run killed after step `n` leaves, if it leaves one.
    std::optional<Repair> repair_at(int n)
    {
        if (!run_killed_after(n))
            return std::nullopt;
        Repair repair{n, world_.repairing_starts(), {}, {}};
        for (const Command& start : repair.starts)
            repair.taken.push_back(steps_taken(start, world_.logs() / "repair.log"));
        return repair;
    }

    // The world's folder as a repair's text names it, so that another
    // part's world reads the text as its own.
    std::string out_of_world(std::string text) const
    {
        const std::string root = world_.root().string();
        for (std::size_t at = 0; (at = text.find(root, at)) != std::string::npos; at += world_mark.size())
            text.replace(at, root.size(), world_mark);
        return text;
    }

    std::string into_world(std::string text) const
    {
        const std::string root = world_.root().string();
        for (std::size_t at = 0; (at = text.find(world_mark, at)) != std::string::npos; at += root.size())
            text.replace(at, world_mark.size(), root);
        return text;
    }

    static constexpr std::string_view world_mark = "<world>";

    // The repairs left at `steps`, as one text: each field its length, a
    // line end and its bytes.
    std::string repairs_text(const std::vector<int>& steps)
    {
        std::string text;
        const auto put = [&](const std::string& field) {
            const std::string kept = out_of_world(field);
            text += std::to_string(kept.size()) + "\n" + kept;
        };
        for (const int n : steps) {
            const std::optional<Repair> repair = repair_at(n);
            if (!repair)
                continue;
            put(std::to_string(n));
            put(std::to_string(repair->starts.size()));
            for (std::size_t s = 0; s < repair->starts.size(); ++s) {
                put(repair->starts[s].program);
                put(std::to_string(repair->starts[s].arguments.size()));
                for (const std::string& argument : repair->starts[s].arguments)
                    put(argument);
                put(repair->taken[s]);
            }
        }
        return text;
    }

    std::vector<Repair> repairs_of_text(const std::string& text) const
    {
        std::size_t at = 0;
        const auto get = [&] {
            const std::size_t line_end = text.find('\n', at);
            if (line_end == std::string::npos)
                throw std::runtime_error("the text of the repairs found is cut short");
            const std::size_t size = std::stoul(text.substr(at, line_end - at));
            if (size > text.size() - line_end - 1)
                throw std::runtime_error("the text of the repairs found is cut short");
            at = line_end + 1 + size;
            return into_world(text.substr(line_end + 1, size));
        };
        const auto number = [&] { return std::stoi(get()); };
        std::vector<Repair> repairs;
        while (at < text.size()) {
            Repair repair;
            repair.n = number();
            const int starts = number();
            for (int s = 0; s < starts; ++s) {
                Command start{get(), {}};
                const int arguments = number();
                for (int a = 0; a < arguments; ++a)
                    start.arguments.push_back(get());
                repair.starts.push_back(std::move(start));
                repair.taken.push_back(get());
            }
            repairs.push_back(std::move(repair));
        }
        return repairs;
    }

    // The repairs left at the steps `swept`, in their order. A sampled
    // repair sweep's parts share the finding (`shared_slices.h`): each
    // part finds those of some steps and reads the others'.
    std::vector<Repair> repairs_left(const std::vector<int>& swept)
    {
        const std::optional<fs::path> shared =
            repairs_dealt_by_kind() ? shared_folder("repairs-" + row().name()) : std::nullopt;
        if (!shared)
            return repairs_of_text(repairs_text(swept));
        const int parts = row().parts;
        std::vector<Repair> all;
        for (const std::string& text : shared_slices(*shared, parts, part(), [&](int slice) {
                 return repairs_text(part_of(swept, slice, parts));
             }))
            for (Repair& repair : repairs_of_text(text))
                all.push_back(std::move(repair));
        std::stable_sort(all.begin(), all.end(), [](const Repair& a, const Repair& b) { return a.n < b.n; });
        return all;
    }

    // The repairs this part kills, found at the steps `swept`: each unless
    // it takes the same steps as one found already, or, where the table is
    // sampled, is of a kind found already (`repair_kind.h`). A sampled
    // sweep's parts each find the same repairs, one of each kind, and deal
    // them out by their kills (`deal_by_weight`), so that each kind is
    // killed once in the whole sweep and the parts take about as long.
    std::vector<Repair> repairs_of_part(const std::vector<int>& swept)
    {
        std::vector<Repair> found;
        std::set<std::string> repairs;
        std::set<std::string> kinds;
        for (Repair& repair : repairs_left(swept)) {
            std::string all;
            for (const std::string& taken : repair.taken)
                all += taken + "\n";
            if (!repairs.insert(all).second)
                continue;
            if (!whole_table() && !kinds.insert(repair_kind(all)).second)
                continue;
            found.push_back(std::move(repair));
        }
        choose_kill_points(found);
        if (!whole_table())
            keep_at_most(found, row().most_points);
        repairs_found_ = found.size();
        if (!repairs_dealt_by_kind())
            return found;
        std::vector<int> kills;
        for (const Repair& repair : found)
            kills.push_back(repair.kills());
        const std::vector<int> owner = deal_by_weight(kills, row().parts);
        std::vector<Repair> owned;
        for (std::size_t i = 0; i < found.size(); ++i)
            if (owner[i] == part())
                owned.push_back(std::move(found[i]));
        return owned;
    }

    // The first start killed at each step of `repair` (`kill_points`), the
    // starts, the checks. The first start's repair is that of each of its programs in
    // turn, the earlier ones run whole. The killed run is run again for
    // each kill of its repair, unless a copy of where the start begins
    // serves.
    void kill_repair(const Checker& checker, const Repair& repair, Findings& findings,
                     std::map<std::string, AfterStarts>& states)
    {
        const fs::path log = world_.logs() / "repair.log";
        const int n = repair.n;
        const std::vector<Command>& starts = repair.starts;
        for (std::size_t s = 0; s < starts.size(); ++s) {
            const std::string& taken = repair.taken[s];
            if (taken.empty() || repair.kill_points[s].empty())
                continue;
            const bool copied = kept_repair_start(n, starts, s, taken);
            for (const int m : repair.kill_points[s]) {
                if (copied)
                    world_.restore("repair");
                else if (!at_repair_start(n, starts, s))
                    continue;
                fs::remove(log);
                const Finished killed = world_.run(starts[s], {Mode::kill_before, m}, log);
                std::vector<std::string> faults;
                if (killed.signal != SIGKILL && static_cast<int>(fault_shim::read_log(log).size()) >= m)
                    faults.push_back("the start was not killed: " + killed.err);
                const AfterStarts after = starts_once(checker, states);
                faults.insert(faults.end(), after.faults.begin(), after.faults.end());
                findings.add("run killed after step " + std::to_string(n) + ", its repair" +
                                 (s == 0 ? std::string() : " by " + starts[s].arguments.front()) + " killed before " +
                                 step_text(fault_shim::read_log(log), m),
                             std::move(faults));
            }
        }
    }

    // The second start's outcome, by the state the first start left.
    struct SecondStart {
        Finished finished;
        std::vector<std::string> faults;
        Whole whole = Whole::neither;
    };
    std::map<std::string, SecondStart> second_starts_;
    // How many repairs the repair sweep found, in every part.
    std::size_t repairs_found_ = 0;

};

TEST_P(Explorer, EveryStepHolds)
{
    if (sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    if (const char* finding = known_finding(row().name(), sweep_name(sweep())))
        GTEST_SKIP() << "known finding: " << finding;
    if (!row().unavailable.empty())
        GTEST_SKIP() << row().unavailable;
    // Lost flushes are swept in the full run alone: the sampled table's time
    // allows no more.
    if (sweep() == Sweep::flush_eio && !whole_table())
        GTEST_SKIP() << "the flush sweep runs with VELKOR_EXPLORER_FULL=1 (scripts/test --explorer)";
    if (!whole_table() && !row().sampled_sweeps.empty() && !row().sampled_sweeps.contains(sweep_name(sweep())))
        GTEST_SKIP() << "another row makes these calls in this sweep; every row takes every sweep with "
                        "VELKOR_EXPLORER_FULL=1 (scripts/test --explorer)";
    const Finished registered = world_.start_velkorgp();
    ASSERT_EQ(registered.exit_code, 0) << registered.err;
    row().make(world_);
    Checker checker(world_, row().written(world_), row().outputs_apart);
    checker.take_before();
    world_.keep("before");

    // A run that goes through, its steps counted.
    const fs::path log = world_.logs() / "reference.log";
    const fs::path write_log = world_.logs() / "reference_writes.log";
    const Finished reference = world_.run(row().run(world_), {}, log, write_log);
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    const std::vector<fault_shim::Step> reference_steps = fault_shim::read_log(log);
    const int steps = static_cast<int>(reference_steps.size());
    ASSERT_GT(steps, 0);
    // The write sweeps' points: the write calls they fail, in order.
    const std::vector<int> write_calls =
        sampled_write_calls(fault_shim::read_write_log(write_log), sweep() == Sweep::flush_eio);
    checker.take_new();
    ASSERT_TRUE(checker.changes());
    EXPECT_EQ(start_and_check(checker).faults, std::vector<std::string>{});

    Findings findings;
    std::map<std::string, AfterStarts> states;
    // The write sweep takes its distinct write calls (at most the row's
    // `most_points` of them, sampled), cut into the row's parts.
    std::vector<int> swept;
    if (fails_write_calls(sweep()))
        swept = part_of(whole_table() ? write_calls : spread(write_calls, row().most_points), part(), row().parts);
    else
        swept = steps_of_part(reference_steps);
    std::size_t repairs_killed = 0;
    // The steps of the repairs killed here, and how many of them are killed at.
    int repair_steps = 0;
    int repair_kills = 0;
    if (sweep() == Sweep::repair_kill) {
        const std::vector<Repair> repairs = repairs_of_part(swept);
        repairs_killed = repairs.size();
        for (const Repair& repair : repairs) {
            for (const std::string& taken : repair.taken)
                repair_steps += static_cast<int>(std::count(taken.begin(), taken.end(), '\n'));
            repair_kills += repair.kills();
            kill_repair(checker, repair, findings, states);
        }
    } else {
        for (const int n : swept) {
            world_.restore("before");
            sweep_run(checker, n, findings, states);
        }
    }

    std::cout << row().name() << " " << sweep_name(sweep()) << " part " << part() + 1 << ": " << steps
              << " steps, " << write_calls.size() << " sampled write calls, " << swept.size() << " swept, "
              << (sweep() == Sweep::repair_kill ? std::to_string(repairs_found_) + " repairs found, " +
                                                       std::to_string(repairs_killed) + " killed here at " +
                                                       std::to_string(repair_kills) + " of their " +
                                                       std::to_string(repair_steps) + " steps, "
                                                 : "")
              << findings.points
              << " points, " << findings.faulty.size() << " with faults\n";
    RecordProperty("steps", steps);
    RecordProperty("points", findings.points);
    RecordProperty("faulty_points", static_cast<int>(findings.faulty.size()));
    // A repair sweep meets no point where no kill leaves anything to repair,
    // and a part given no step meets none.
    if (sweep() != Sweep::repair_kill && !swept.empty()) {
        EXPECT_GT(findings.points, 0);
    }
    for (const auto& [where, faults] : findings.faulty) {
        std::ostringstream text;
        for (const auto& fault : faults)
            text << "\n  " << fault;
        ADD_FAILURE() << where << ":" << text.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Explorer, ::testing::ValuesIn(cases()), [](const auto& info) {
    return path_rows()[info.param.row].name() + "_" + sweep_name(info.param.sweep) + "_part" +
        std::to_string(info.param.part + 1);
});

}  // namespace
}  // namespace velkor::test::explorer
