// Runs whose output folder cannot be synced: each fails, saying why, leaves
// no output behind, and tells of nothing it left when it left nothing. Its
// messages join their causes without doubled punctuation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/faults/fault_fixture.h"
#include "tests/support/fault_shim.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
namespace shim = velkor::test::fault_shim;
using velkor::test::ScopedEnv;

struct FailedSync {
    const char* what;
    // The run's arguments, with "@" standing for the test's folder.
    std::vector<std::string> arguments;
    // The output, relative to the test's folder, that must not exist after.
    const char* output;
    // What the failed run says: its reason, or at least the place it names.
    const char* message;
};

const FailedSync failed_syncs[] = {
    {"a new GeoPackage class",
     {"run", "VelkorPro_Multipart2Singlepart", "@/in/parts.shp", "@/data/out.gpkg/m2s"},
     "data/out.gpkg/m2s",
     "out.gpkg"},
    {"Table to Text",
     {"run", "VelkorPro_Table2Text", "@/in/parts.shp", "id", "@/data/out.txt"},
     "data/out.txt",
     "The new 'out.txt' could not be written to the disk: Input/output error."},
};

class FolderSyncFailure : public FaultTest, public ::testing::WithParamInterface<FailedSync> {
protected:
    std::vector<std::string> arguments(const FailedSync& sync) const
    {
        std::vector<std::string> result;
        for (std::string argument : sync.arguments) {
            if (argument.starts_with("@"))
                argument = dir_.path().string() + argument.substr(1);
            result.push_back(argument);
        }
        return result;
    }

    // The run under the shim, which fails step `failed_at` with EIO.
    Finished run(const FailedSync& sync, const fs::path& log, std::optional<int> failed_at = {})
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("LD_PRELOAD", shim::library().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::watch_variable, at("data")));
        env.push_back(std::make_unique<ScopedEnv>(shim::log_variable, log.string()));
        if (failed_at) {
            env.push_back(std::make_unique<ScopedEnv>(shim::mode_variable, shim::mode_name(shim::Mode::eio)));
            env.push_back(std::make_unique<ScopedEnv>(shim::at_variable, std::to_string(*failed_at)));
        }
        Child child = start(VELKORGP_PATH, arguments(sync));
        env.clear();
        return child.wait();
    }

    // The data folder as before a run.
    void fresh_data_folder()
    {
        fs::remove_all(dir_.path() / "data");
        fs::create_directories(dir_.path() / "data");
        gp::test::create_container(dir_.path(), "data/out.gpkg");
    }

    bool output_exists(const FailedSync& sync) const
    {
        const std::string output = sync.output;
        if (output.find(".gpkg/") != std::string::npos)
            return gp::test::layer_exists(dir_.path(), output);
        return fs::exists(dir_.path() / output);
    }
};

TEST_P(FolderSyncFailure, TheRunFailsSayingWhyAndTellsOfNothingItDidNotLeave)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const FailedSync& sync = GetParam();
    register_tools();
    fs::create_directories(dir_.path() / "in");
    write_parts(dir_.path(), "in/parts.shp", 20);
    fresh_data_folder();
    const Finished whole = run(sync, logs() / "whole.log");
    ASSERT_EQ(whole.exit_code, 0) << whole.out << whole.err;
    // The last sync of the output's folder itself.
    const auto steps = shim::read_log(logs() / "whole.log");
    const auto last = std::find_if(steps.rbegin(), steps.rend(), [&](const shim::Step& step) {
        return (step.call == "fsync" || step.call == "fdatasync") && fs::path(step.path) == dir_.path() / "data";
    });
    ASSERT_NE(last, steps.rend()) << "the run never synced its folder";
    const int n = static_cast<int>(steps.rend() - last);

    fresh_data_folder();
    const Finished failed = run(sync, logs() / "failed.log", n);
    const std::string said = failed.out + failed.err;
    EXPECT_EQ(failed.signal, 0) << said;
    EXPECT_NE(failed.exit_code, 0) << said;
    EXPECT_NE(said.find(sync.message), std::string::npos) << said;
    EXPECT_FALSE(output_exists(sync)) << said;
    // Nothing was left, so nothing is said to be.
    EXPECT_EQ(said.find("cannot be deleted"), std::string::npos) << said;
    EXPECT_EQ(said.find("the next start deletes it"), std::string::npos) << said;
    EXPECT_EQ(said.find(".;"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Outputs, FolderSyncFailure, ::testing::ValuesIn(failed_syncs), [](const auto& info) {
    return std::to_string(info.index);
});

}  // namespace
}  // namespace faults::test
