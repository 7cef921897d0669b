// A new shapefile whose making meets a failed step: the step that makes its
// .cpg, and the steps of the pack that makes its empty files whole. The run
// fails, saying so, and leaves nothing of the new shapefile behind; the next
// start leaves no record either.
#include <gtest/gtest.h>

#include <memory>

#include "tests/faults/fault_fixture.h"
#include "tests/support/fault_shim.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
namespace shim = velkor::test::fault_shim;
using velkor::test::ScopedEnv;

struct FailedStep {
    const char* what;
    // The first step of one of these calls whose path ends so, after the
    // pack's first step when asked.
    std::vector<std::string> calls;
    const char* path_end;
    bool in_pack = false;
};

const FailedStep failed_steps[] = {
    {"making the .cpg", {"open", "fopen", "creat", "mkostemps"}, "/fresh_unfinished.cpg"},
    {"the pack's copy onto the .dbf", {"fwrite", "write", "pwrite"}, "/fresh_unfinished.dbf", true},
    {"the pack's cut of the .dbf", {"ftruncate"}, "/fresh_unfinished.dbf", true},
    {"the pack's cut of the .shx", {"ftruncate"}, "/fresh_unfinished.shx", true},
};

class NewShapefileFaults : public FaultTest, public ::testing::WithParamInterface<FailedStep> {
protected:
    // The split into a new shapefile, under the shim; `failed_at` fails one step.
    Finished split(const fs::path& log, std::optional<int> failed_at = {})
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("LD_PRELOAD", shim::library().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::watch_variable, at("data")));
        env.push_back(std::make_unique<ScopedEnv>(shim::log_variable, log.string()));
        if (failed_at) {
            env.push_back(std::make_unique<ScopedEnv>(shim::mode_variable, shim::mode_name(shim::Mode::eio)));
            env.push_back(std::make_unique<ScopedEnv>(shim::at_variable, std::to_string(*failed_at)));
        }
        Child child = start(VELKORGP_PATH,
                            {"run", "VelkorPro_Multipart2Singlepart", at("in/parts.shp"), at("data/fresh.shp")});
        env.clear();
        return child.wait();
    }

    std::vector<std::string> data_files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path() / "data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(NewShapefileFaults, TheRunFailsAndLeavesNothing)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const FailedStep& step = GetParam();
    register_tools();
    fs::create_directories(dir_.path() / "data");
    fs::create_directories(dir_.path() / "in");
    write_parts(dir_.path(), "in/parts.shp", 20);

    const Finished whole = split(logs() / "whole.log");
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    const auto steps = shim::read_log(logs() / "whole.log");
    int n = 0;
    bool packing = false;
    for (std::size_t i = 0; i < steps.size() && n == 0; ++i) {
        packing |= steps[i].path.find("_packed.") != std::string::npos;
        if ((packing || !step.in_pack) &&
            std::find(step.calls.begin(), step.calls.end(), steps[i].call) != step.calls.end() &&
            steps[i].path.ends_with(step.path_end))
            n = static_cast<int>(i) + 1;
    }
    ASSERT_GT(n, 0) << "the run took no step " << step.what;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "data"))
        fs::remove(entry.path());

    const Finished failed = split(logs() / "failed.log", n);
    EXPECT_EQ(failed.signal, 0) << step.what << ": " << failed.err;
    EXPECT_NE(failed.exit_code, 0) << step.what << ": " << failed.out;
    EXPECT_NE(failed.out.find("Cannot create 'fresh_unfinished'"), std::string::npos) << failed.out << failed.err;
    EXPECT_EQ(data_files(), std::vector<std::string>{}) << step.what;

    const Finished next = velkorgp({"list"});
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(data_files(), std::vector<std::string>{}) << step.what;
    const fs::path journal = registry() / "replacements";
    EXPECT_TRUE(!fs::exists(journal) || fs::is_empty(journal)) << step.what;
}

INSTANTIATE_TEST_SUITE_P(Steps, NewShapefileFaults, ::testing::ValuesIn(failed_steps), [](const auto& info) {
    return std::to_string(info.index);
});

}  // namespace
}  // namespace faults::test
