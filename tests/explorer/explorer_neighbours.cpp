// The neighbours axis: at a sampled step of a write path, the run stands
// still while a neighbour acts on what it writes: a second velkorgp run of
// ours appending to it, a desktop session holding an unsaved edit of it, a
// GDAL program holding a transaction in it (a SQLite transaction in a
// GeoPackage, GDAL's emulated one in a file geodatabase), ogr2ogr appending
// to it, or the user deleting what looks left over (`*_old_*`) after the
// run was killed there. A neighbour that holds an edit is released, and one
// run of ours waited for, once the run has ended.
//
// Nothing may be lost: the neighbour's change and the run's both stand, or
// whichever of them failed says why and changed nothing. So what the run
// writes must end as the run or the neighbour alone left it, or as both
// one after the other left it, by who of them reported success (the
// states are read from runs of those sequences), and then the next start
// and the checks of explorer_checks.h must hold. A session or transaction
// that held its edit must save it: its save refused is its edits lost.
//
// The steps swept are those the table samples (step_sample.h), dealt over
// the neighbours of the row, so that each row costs about one sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "tests/explorer/explorer_axis.h"
#include "tests/explorer/known_findings.h"
#include "tests/explorer/step_sample.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/support/sanitized_build.h"

namespace velkor::test::explorer {
namespace {

using faults::test::Finished;
using fault_shim::Mode;

enum class Neighbour { second_run, session, transaction, ogr2ogr, cleanup };

const char* neighbour_name(Neighbour neighbour)
{
    switch (neighbour) {
    case Neighbour::second_run: return "second_run";
    case Neighbour::session: return "session";
    case Neighbour::transaction: return "transaction";
    case Neighbour::ogr2ogr: return "ogr2ogr";
    case Neighbour::cleanup: return "cleanup";
    }
    return "";
}

// A row of the table, the class of it the neighbours act on, and its
// neighbours. ogr2ogr appending to a shapefile while a run of ours appends
// to it is left out: each writes past the end it read, and nothing in the
// format lets either see the other (README, Shapefiles have no
// transactions). A desktop session on a GeoPackage or file geodatabase is a
// transaction of ours, which the table's second-program axis holds.
struct NeighbourRow {
    const char* row;
    const char* target;
    std::vector<Neighbour> neighbours;
};

const NeighbourRow neighbour_rows[] = {
    {"append_shapefile", "out", {Neighbour::second_run, Neighbour::session}},
    {"calculate_area_shapefile",
     "zones",
     {Neighbour::second_run, Neighbour::session, Neighbour::ogr2ogr, Neighbour::cleanup}},
    {"tool_replace_shapefile", "out",
     {Neighbour::second_run, Neighbour::session, Neighbour::ogr2ogr, Neighbour::cleanup}},
    {"session_save_shapefile", "out", {Neighbour::second_run, Neighbour::session, Neighbour::ogr2ogr}},
    {"append_geopackage", "out", {Neighbour::second_run, Neighbour::transaction, Neighbour::ogr2ogr}},
    {"append_file_gdb", "out", {Neighbour::second_run, Neighbour::transaction, Neighbour::ogr2ogr}},
};

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

struct NeighbourCase {
    std::size_t row;
    std::size_t neighbour;
};

std::vector<NeighbourCase> neighbour_cases()
{
    std::vector<NeighbourCase> all;
    for (std::size_t row = 0; row < std::size(neighbour_rows); ++row)
        for (std::size_t neighbour = 0; neighbour < neighbour_rows[row].neighbours.size(); ++neighbour)
            all.push_back({row, neighbour});
    return all;
}

// How the neighbour ended: whether it reported its change made, and its
// words; `fault` when it lost what it had (a held edit it could not save)
// or ended without a word.
struct NeighbourEnd {
    bool ok = false;
    std::string words;
    std::string fault;
};

class Neighbours : protected WorldOfATest, public ::testing::TestWithParam<NeighbourCase> {
protected:
    const NeighbourRow& axis_row() const { return neighbour_rows[GetParam().row]; }
    const PathRow& row() const { return path_row(axis_row().row); }
    Neighbour neighbour() const { return axis_row().neighbours[GetParam().neighbour]; }

    fs::path signals() const { return world_.logs() / "neighbour"; }
    std::string signal(const char* name) const { return faults::test::file_bytes(signals() / name); }
    bool polygons() const { return std::string(axis_row().target) == "zones"; }

    // The neighbour's rows, of the target's kind: three with ids from 800.
    void make_input() const
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 3; ++i) {
            const std::string x = std::to_string(20 + i);
            rows.push_back({polygons() ? "POLYGON ((" + x + " 1," + x + " 2," + x + ".5 2," + x + " 1))"
                                       : "POINT (" + x + " 5)",
                            std::to_string(800 + i)});
        }
        gp::test::write_layer(world_.root(), {"in/neighbour.shp", polygons() ? wkbPolygon : wkbPoint,
                                              {{"id", OFTInteger}}, rows, polygons() ? 3857 : 4326});
    }

    // The target as a tool takes it, and its container or folder.
    fs::path target() const
    {
        if (row().store == "shapefile")
            return world_.data() / (std::string(axis_row().target) + ".shp");
        return container() / axis_row().target;
    }
    fs::path container() const
    {
        if (row().store == "geopackage")
            return world_.data() / "store.gpkg";
        if (row().store == "file_gdb")
            return world_.data() / "store.gdb";
        return world_.data();
    }

    // The neighbour as a shell command line: what acts at once, or starts
    // in the background and waits until it holds its edit or waits for ours.
    std::string command() const
    {
        const std::string s = quoted(signals());
        const std::string out = quoted(signals() / "out");
        switch (neighbour()) {
        case Neighbour::second_run:
            return "(" + quoted(VELKORGP_PATH) + " run VelkorPro_TransferConvertFeatures " +
                quoted(world_.in() / "neighbour.shp") + " " + quoted(target()) + " >" + out + " 2>&1; echo $? >" + s +
                "/rc.draft; mv " + s + "/rc.draft " + s + "/rc) & while [ ! -e " + s + "/rc ] && ! grep -q 'Waiting for' " +
                out + " 2>/dev/null; do sleep 0.01; done";
        case Neighbour::session:
        case Neighbour::transaction: {
            const bool session = neighbour() == Neighbour::session;
            return quoted(VELKOR_EXPLORER_CHILD_PATH) + (session ? " hold_session " : " hold_transaction ") +
                quoted(container()) + " " + axis_row().target + " " + s + " >" + out + " 2>&1 & while [ ! -e " + s +
                "/ready ] && kill -0 $! 2>/dev/null; do sleep 0.01; done";
        }
        case Neighbour::ogr2ogr: {
            const std::string append = "ogr2ogr -append " +
                quoted(row().store == "shapefile" ? target() : container()) + " " +
                quoted(world_.in() / "neighbour.shp") +
                (row().store == "shapefile" ? "" : std::string(" -nln ") + axis_row().target) + " >" + out +
                " 2>&1; echo $? >" + s + "/rc.draft; mv " + s + "/rc.draft " + s + "/rc";
            if (row().store != "geopackage")
                return append;
            // Where the run holds SQLite's exclusive lock (its commit),
            // ogr2ogr waits for it as for a real commit: left waiting on a
            // run that stands still, it takes the GeoPackage for missing
            // and makes a new one over it (GDAL 3.6).
            return "if " + quoted(VELKOR_SQLITE_CLIENT_PATH) + " " + quoted(container()) + " >/dev/null 2>&1; then " +
                append + "; else (" + append + ") & fi";
        }
        case Neighbour::cleanup:
            break;
        }
        return "";
    }

    void clear_signals() const
    {
        fs::remove_all(signals());
        fs::create_directories(signals());
    }

    // Once the run has ended: a held edit is let go and saved, and a run of
    // ours waited for.
    NeighbourEnd finish() const
    {
        NeighbourEnd end;
        if (neighbour() == Neighbour::second_run || neighbour() == Neighbour::ogr2ogr) {
            if (!faults::test::wait_until([&] { return fs::exists(signals() / "rc"); }, std::chrono::seconds(300))) {
                end.fault = "the neighbour did not end";
                return end;
            }
            end.ok = signal("rc").starts_with("0");
            end.words = signal("out");
        } else {
            const std::string ready = signal("ready");
            end.words = ready;
            if (ready == "edited") {
                std::ofstream(signals() / "go") << "go";
                if (!faults::test::wait_until([&] { return fs::exists(signals() / "result"); },
                                              std::chrono::seconds(300))) {
                    end.fault = "the neighbour holding an edit did not end";
                    return end;
                }
                end.words = signal("result");
                end.ok = end.words == "saved";
                if (!end.ok)
                    end.fault = "the neighbour's edit could not be saved (" + end.words + "): it was lost";
                return end;
            }
            if (!ready.starts_with("refused: ")) {
                end.fault = "the neighbour ended without holding its edit or saying why: " + signal("out");
                return end;
            }
        }
        if (!end.ok && end.words.find_first_not_of(" \n") == std::string::npos)
            end.fault = "the neighbour failed without a word";
        return end;
    }

    // The neighbour alone, on the world as it is now.
    NeighbourEnd neighbour_alone() const
    {
        clear_signals();
        const int status = std::system(command().c_str());
        if (status != 0)
            return {false, "", "the neighbour's command line failed"};
        return finish();
    }

    // The run alone, without the shim acting.
    void run_alone() const
    {
        const Finished run = world_.run(row().run(world_), fault());
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    }

    // The run's settings: a GeoPackage's busy wait, which another program's
    // held transaction would stretch to a minute, is short.
    Fault fault(std::optional<Mode> mode = std::nullopt, int at = 0, std::string second = {}) const
    {
        return {mode, at, false, std::move(second), {"VELKOR_BUSY_WAIT_SECONDS=2"}};
    }

    // The written datasets after the sequence `steps` from the world before.
    std::vector<Contents> after(const Checker& checker, const std::vector<std::function<void()>>& steps) const
    {
        world_.restore("before");
        for (const auto& step : steps)
            step();
        world_.age_records();
        world_.start_velkorgp();
        return checker.written_now();
    }

    // The steps of a shapefile's swap, its files renamed one by one, where
    // another program is not held off: it may meet some under the old
    // names and some under the new (README, Shapefiles have no
    // transactions).
    bool in_swap(const std::vector<fault_shim::Step>& steps, int n) const
    {
        if (row().store != "shapefile")
            return false;
        int first = 0, last = 0;
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].call.find("rename") != std::string::npos &&
                steps[i].path.starts_with(world_.data().string() + "/")) {
                last = static_cast<int>(i) + 1;
                first = first == 0 ? last : first;
            }
        return first > 0 && n >= first && n <= last;
    }

    void expect_no_fault(const std::vector<std::string>& failures, int points, std::size_t swept,
                         std::size_t steps) const
    {
        std::cout << row().name() << " neighbour " << neighbour_name(neighbour()) << ": " << steps << " steps, "
                  << swept << " swept, " << points << " points, " << failures.size() << " with faults\n";
        RecordProperty("steps", static_cast<int>(steps));
        RecordProperty("points", points);
        RecordProperty("faulty_points", static_cast<int>(failures.size()));
        for (const auto& failure : failures)
            ADD_FAILURE() << failure;
    }
};

// Whether a failed run's words say why, and do not blame the disk.
bool clear_failure(const Finished& run)
{
    const std::string words = run.out + run.err;
    return words.find_first_not_of(" \n") != std::string::npos && words.find("disk") == std::string::npos;
}

TEST_P(Neighbours, NothingIsLost)
{
    if (sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    // A known finding names the sweep's mode "neighbour_" and the neighbour.
    if (const char* finding = known_finding(row().name(), std::string("neighbour_") + neighbour_name(neighbour())))
        GTEST_SKIP() << "known finding: " << finding;
    const Finished registered = world_.start_velkorgp();
    ASSERT_EQ(registered.exit_code, 0) << registered.err;
    row().make(world_);
    make_input();
    Checker checker(world_, row().written(world_), row().outputs_apart);
    checker.take_before();
    world_.keep("before");

    const fs::path log = world_.logs() / "reference.log";
    const Finished reference = world_.run(row().run(world_), fault(), log);
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    const std::vector<fault_shim::Step> steps = fault_shim::read_log(log);
    checker.take_new();
    ASSERT_TRUE(checker.changes());

    // What the run and the neighbour leave, alone and one after the other.
    std::vector<Contents> old_state, new_state, neighbour_then_nothing, run_then_neighbour, neighbour_then_run;
    const bool concurrent = neighbour() != Neighbour::cleanup;
    if (concurrent) {
        old_state = after(checker, {});
        new_state = after(checker, {[&] { run_alone(); }});
        neighbour_then_nothing = after(checker, {[&] {
            const NeighbourEnd end = neighbour_alone();
            ASSERT_TRUE(end.ok) << end.words << end.fault;
        }});
        run_then_neighbour = after(checker, {[&] { run_alone(); }, [&] {
            const NeighbourEnd end = neighbour_alone();
            ASSERT_TRUE(end.ok) << end.words << end.fault;
        }});
        neighbour_then_run = after(checker, {[&] { ASSERT_TRUE(neighbour_alone().ok); }, [&] { run_alone(); }});
        ASSERT_NE(neighbour_then_nothing, old_state) << "the neighbour changes nothing";
    }

    std::vector<int> swept = part_of(sampled_steps(world_, steps), static_cast<int>(GetParam().neighbour),
                                     static_cast<int>(axis_row().neighbours.size()));
    if (neighbour() == Neighbour::ogr2ogr)
        std::erase_if(swept, [&](int n) { return in_swap(steps, n); });
    int points = 0;
    std::vector<std::string> failures;
    const fs::path point_log = world_.logs() / "point.log";
    for (const int n : swept) {
        world_.restore("before");
        fs::remove(point_log);
        clear_signals();
        std::vector<std::string> faults;
        Finished run;
        if (concurrent) {
            run = world_.run(row().run(world_), fault(Mode::second_program, n, command()), point_log);
        } else {
            run = world_.run(row().run(world_), fault(Mode::kill_after, n), point_log);
        }
        if (static_cast<int>(fault_shim::read_log(point_log).size()) < n)
            continue;
        ++points;
        std::vector<std::vector<Contents>> acceptable;
        if (concurrent) {
            const NeighbourEnd end = finish();
            if (!end.fault.empty())
                faults.push_back(end.fault);
            // A run that failed once its output stood says so.
            const bool run_ok =
                run.signal == 0 && (run.exit_code == 0 || Checker::says_output_stands(run.out + run.err));
            if (run.signal != 0)
                faults.push_back("the run ended by signal " + std::to_string(run.signal) + ": " + run.err);
            else if (!run_ok && !clear_failure(run))
                faults.push_back("the run failed without a clear reason: " + run.out + run.err);
            if (run_ok && end.ok)
                acceptable = {run_then_neighbour, neighbour_then_run};
            else if (run_ok)
                acceptable = {new_state};
            else if (end.ok)
                acceptable = {neighbour_then_nothing};
            else
                acceptable = {old_state};
        } else {
            faults = faults_of_run_end(run, Mode::kill_after, checker);
            // The user deletes the set-aside copies once the data reads whole.
            const Whole whole = checker.whole_now();
            if (whole == Whole::old_state || whole == Whole::new_state)
                for (const auto& entry : fs::directory_iterator(world_.data()))
                    if (entry.path().filename().string().find("_old_") != std::string::npos)
                        fs::remove_all(entry.path());
        }
        world_.age_records();
        const Finished start = world_.start_velkorgp();
        if (start.exit_code != 0)
            faults.push_back("velkorgp list failed: " + start.err);
        for (const Command& repair : world_.repairing_starts())
            if (repair.program != VELKORGP_PATH)
                world_.run(repair);
        const auto after_starts = concurrent ? checker.faults_after_starts(acceptable) : checker.faults_after_starts();
        faults.insert(faults.end(), after_starts.begin(), after_starts.end());
        if (!concurrent) {
            const auto claims = Checker::false_claims(start.err, checker.whole_now());
            faults.insert(faults.end(), claims.begin(), claims.end());
        }
        if (!faults.empty()) {
            const auto& step = steps[static_cast<std::size_t>(n - 1)];
            std::ostringstream text;
            text << "the neighbour at step " << n << " (" << step.call << " " << step.path << "):";
            for (const auto& fault : faults)
                text << "\n  " << fault;
            text << "\n  (the run ended " << run.exit_code << ": " << run.out << run.err << ")";
            failures.push_back(text.str());
        }
    }
    if (!swept.empty()) {
        EXPECT_GT(points, 0);
    }
    expect_no_fault(failures, points, swept.size(), steps.size());
}

INSTANTIATE_TEST_SUITE_P(Paths, Neighbours, ::testing::ValuesIn(neighbour_cases()), [](const auto& info) {
    const NeighbourRow& row = neighbour_rows[info.param.row];
    return std::string(row.row) + "_" + neighbour_name(row.neighbours[info.param.neighbour]);
});

}  // namespace
}  // namespace velkor::test::explorer
