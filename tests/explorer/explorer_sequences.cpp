// Same-process sequences: one process makes an output and then appends to
// it, and is killed or failed at each sampled step of the append. The next
// start must leave the output as the making left it, or as the append left
// it, each whole: never a shapefile "repaired" into one whose files
// disagree, as when the making's gathered writes stayed on for the append.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tests/explorer/explorer_axis.h"
#include "tests/explorer/step_sample.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {
namespace {

using faults::test::Finished;
using fault_shim::Mode;

std::string at(const World& world, const std::string& relative)
{
    return (world.root() / relative).string();
}

// A sequence: the world of a row of the table, the making alone, the
// making and the append in one process, and the output.
struct Sequence {
    const char* name;
    // The row whose world the sequence starts from.
    const char* world_row;
    std::function<Command(const World&)> make;
    std::function<Command(const World&)> make_then_append;
    std::string output;
    // The rows of in/many.shp, which the append takes, when it is made: a
    // shapefile's append larger than what its writes gather reaches the
    // files part by part.
    int many = 0;
};

Command child(std::vector<std::string> arguments)
{
    return {VELKOR_EXPLORER_CHILD_PATH, std::move(arguments)};
}

// Two velkorgp tools in one process: a new output, then an append of
// `input` into it.
Sequence tools_sequence(const char* name, const char* world_row, const std::string& output,
                        const std::string& input = "in/points.shp", int many = 0)
{
    const auto making = [output](const World& world) {
        return std::vector<std::string>{"run", "VelkorPro_Multipart2Singlepart", at(world, "in/parts.shp"),
                                        at(world, output)};
    };
    return {name, world_row, [making](const World& world) {
                std::vector<std::string> arguments{"tools"};
                for (auto& argument : making(world))
                    arguments.push_back(argument);
                return child(arguments);
            },
            [making, output, input](const World& world) {
                std::vector<std::string> arguments{"tools"};
                for (auto& argument : making(world))
                    arguments.push_back(argument);
                for (const std::string& argument : {std::string("--"), std::string("run"),
                                                    std::string("VelkorPro_TransferConvertFeatures"),
                                                    at(world, input), at(world, output)})
                    arguments.push_back(argument);
                return child(arguments);
            },
            output, many};
}

// A desktop window's new output, then an edit session adding rows to it.
Sequence session_sequence(const char* name, const char* world_row, const std::string& output)
{
    return {name, world_row, [output](const World& world) { return child({"dialog", at(world, output)}); },
            [output](const World& world) { return child({"make_append", at(world, output)}); }, output};
}

const Sequence sequences[] = {
    tools_sequence("tools_shapefile", "tool_new_shapefile", "data/made.shp", "in/many.shp", 12000),
    tools_sequence("tools_geopackage", "tool_new_geopackage", "data/store.gpkg/made"),
    tools_sequence("tools_file_gdb", "tool_new_file_gdb", "data/store.gdb/made"),
    session_sequence("session_shapefile", "tool_new_shapefile", "data/made.shp"),
    session_sequence("session_geopackage", "tool_new_geopackage", "data/store.gpkg/made"),
};

enum class SequenceSweep { kill_before, kill_after, eio };

Mode mode_of(SequenceSweep sweep)
{
    switch (sweep) {
    case SequenceSweep::kill_before:
        return Mode::kill_before;
    case SequenceSweep::kill_after:
        return Mode::kill_after;
    case SequenceSweep::eio:
        break;
    }
    return Mode::eio;
}

struct SequenceCase {
    std::size_t sequence;
    SequenceSweep sweep;
};

std::vector<SequenceCase> sequence_cases()
{
    std::vector<SequenceCase> all;
    for (std::size_t sequence = 0; sequence < std::size(sequences); ++sequence)
        for (const SequenceSweep sweep : {SequenceSweep::kill_before, SequenceSweep::kill_after, SequenceSweep::eio})
            all.push_back({sequence, sweep});
    return all;
}

void PrintTo(const SequenceCase& c, std::ostream* out)
{
    *out << sequences[c.sequence].name << " " << fault_shim::mode_name(mode_of(c.sweep));
}

Written written_output(const World& world, const std::string& output)
{
    const fs::path path = world.root() / output;
    if (path.extension() == ".shp")
        return {Written::shapefile, path, ""};
    return {Written::container_class, path.parent_path(), path.filename().string()};
}

class Sequences : protected WorldOfATest, public ::testing::TestWithParam<SequenceCase> {
protected:
    const Sequence& sequence() const { return sequences[GetParam().sequence]; }

};

TEST_P(Sequences, TheAppendLeavesTheMadeOutputWhole)
{
    if (sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const Finished registered = world_.start_velkorgp();
    ASSERT_EQ(registered.exit_code, 0) << registered.err;
    path_row(sequence().world_row).make(world_);
    if (sequence().many > 0) {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < sequence().many; ++i)
            rows.push_back({"POINT (" + std::to_string(i % 170) + " " + std::to_string(i % 80) + ")", std::to_string(i)});
        gp::test::write_layer(world_.root(), {"in/many.shp", wkbPoint, {{"id", OFTInteger}}, rows, 4326});
    }
    world_.keep("before");

    // The making alone: its steps come first in the sequence, and what it
    // leaves is the old state the append starts from.
    const fs::path making_log = world_.logs() / "making.log";
    const Finished making = world_.run(sequence().make(world_), {}, making_log);
    ASSERT_EQ(making.exit_code, 0) << making.out << making.err;
    const int made_steps = static_cast<int>(fault_shim::read_log(making_log).size());
    Checker checker(world_, {written_output(world_, sequence().output)});
    checker.take_before();

    world_.restore("before");
    const fs::path log = world_.logs() / "reference.log";
    const Finished reference = world_.run(sequence().make_then_append(world_), {}, log);
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    const std::vector<fault_shim::Step> steps = fault_shim::read_log(log);
    checker.take_new();
    ASSERT_TRUE(checker.changes());
    ASSERT_GT(static_cast<int>(steps.size()), made_steps);

    const Mode mode = mode_of(GetParam().sweep);
    const std::vector<int> swept = sampled_steps(world_, steps, made_steps + 1);
    const fs::path point_log = world_.logs() / "point.log";
    int points = 0;
    std::vector<std::string> failures;
    for (const int n : swept) {
        world_.restore("before");
        fs::remove(point_log);
        const Finished run = world_.run(sequence().make_then_append(world_), {mode, n}, point_log);
        if (static_cast<int>(fault_shim::read_log(point_log).size()) < n)
            continue;
        ++points;
        std::vector<std::string> faults = faults_of_run_end(run, mode, checker);
        world_.age_records();
        const Finished start = world_.start_velkorgp();
        if (start.exit_code != 0)
            faults.push_back("velkorgp list failed: " + start.err);
        const auto after = checker.faults_after_starts();
        faults.insert(faults.end(), after.begin(), after.end());
        const auto claims = Checker::false_claims(start.err, checker.whole_now());
        faults.insert(faults.end(), claims.begin(), claims.end());
        if (!faults.empty()) {
            const auto& step = steps[static_cast<std::size_t>(n - 1)];
            std::ostringstream text;
            text << "step " << n << " (" << step.call << " " << step.path << "):";
            for (const auto& fault : faults)
                text << "\n  " << fault;
            failures.push_back(text.str());
        }
    }
    std::cout << sequence().name << " " << fault_shim::mode_name(mode) << ": " << steps.size() << " steps, "
              << steps.size() - static_cast<std::size_t>(made_steps) << " of the append, " << swept.size()
              << " swept, " << points << " points, " << failures.size() << " with faults\n";
    RecordProperty("steps", static_cast<int>(steps.size()));
    RecordProperty("points", points);
    RecordProperty("faulty_points", static_cast<int>(failures.size()));
    EXPECT_GT(points, 0);
    for (const auto& failure : failures)
        ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Paths, Sequences, ::testing::ValuesIn(sequence_cases()), [](const auto& info) {
    return std::string(sequences[info.param.sequence].name) + "_" +
        fault_shim::mode_name(mode_of(info.param.sweep));
});

}  // namespace
}  // namespace velkor::test::explorer
