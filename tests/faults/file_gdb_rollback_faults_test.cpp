// Calculate Area on the corpus counties of a file geodatabase, failing part
// way as a run does that meets a county with more vertices than the setting
// MostShapeVertices allows: the run discards its edit, the field it added
// and the rows it wrote. One call of that discarding fails (a write, sync,
// cut or removal of the class's files, or an opening of the edit's backup
// folder): the backup then stays until the class is whole again, by the
// run or by the next start, and the geodatabase is byte for byte as it was.
#include <gtest/gtest.h>

#include <gdal.h>

#include <algorithm>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/product.h"
#include "operations/shape_bound_setting.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/win/registry_api.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/corpus.h"
#include "tests/support/fault_shim.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
namespace shim = velkor::test::fault_shim;
using velkor::test::ScopedEnv;

// Where the shim acts: a step, or an opening of a folder.
struct Fault {
    long step_at = 0;
    long folder_at = 0;
    shim::Mode mode = shim::Mode::eio;
};

class FileGdbRollbackFaults : public FaultTest {
protected:
    void SetUp() override
    {
        VELKOR_REQUIRE_CORPUS();
        if (velkor::test::sanitized_build)
            GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
        register_tools();
        counties_ = velkor::test::copy_corpus_layer(velkor::test::CorpusStore::file_gdb, "counties", at("data"));
        gdb_ = fs::path(counties_).parent_path();
        GDALAllRegister();
        table_ = gdb::fresh_file_gdb_table_file(gdb_, "counties").stem().string();
        ASSERT_FALSE(table_.empty());
        // Above most counties: the run fails at the first one beyond it,
        // a few hundred rows in.
        set_most_shape_vertices(300);
        before_ = folder_bytes(gdb_);
    }

    static void set_most_shape_vertices(DWORD most)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, velkor::general_key().c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const BYTE bytes[] = {BYTE(most), BYTE(most >> 8), BYTE(most >> 16), BYTE(most >> 24)};
        EXPECT_EQ(RegSetValueExW(key, velkor::most_shape_vertices_setting, 0, REG_DWORD, bytes, sizeof bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Calculate Area under the shim watching the geodatabase, its steps and
    // openings of folders logged.
    Finished calculate(const Fault& fault = {})
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        const auto set = [&](const char* name, const std::string& value) {
            env.push_back(std::make_unique<ScopedEnv>(name, value));
        };
        fs::remove(step_log());
        fs::remove(folder_log());
        set("LD_PRELOAD", shim::library().string());
        set(shim::watch_variable, gdb_.string());
        set(shim::log_variable, step_log().string());
        set(shim::folder_log_variable, folder_log().string());
        set(shim::mode_variable, shim::mode_name(fault.mode));
        if (fault.step_at)
            set(shim::at_variable, std::to_string(fault.step_at));
        if (fault.folder_at)
            set(shim::folder_at_variable, std::to_string(fault.folder_at));
        Child child = start(VELKORGP_PATH, {"run", "VelkorPro_CalculateArea", "in_features=" + counties_,
                                            "out_field=AREA_KM2", "output_units=squareKilometers"});
        env.clear();
        return child.wait();
    }

    fs::path step_log() const { return logs() / "steps.log"; }
    fs::path folder_log() const { return logs() / "folders.log"; }

    // The geodatabase copied aside and back, for each point.
    void keep() { fs::copy(gdb_, dir_.path() / "kept.gdb", fs::copy_options::recursive); }
    void restore()
    {
        fs::remove_all(gdb_);
        fs::copy(dir_.path() / "kept.gdb", gdb_, fs::copy_options::recursive);
    }

    static std::map<std::string, std::string> folder_bytes(const fs::path& folder)
    {
        const auto files = faults::test::folder_bytes(folder);
        return {files.begin(), files.end()};
    }

    // After the faulty run and the next start: every file of the
    // geodatabase as it was, nothing of the edit left.
    void expect_as_before(const Finished& run)
    {
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_NE(run.exit_code, 0) << "the run did not meet the county it refuses";
        const Finished listed = velkorgp({"list"});
        EXPECT_EQ(listed.exit_code, 0) << listed.err;
        const auto now = folder_bytes(gdb_);
        std::set<std::string> differing;
        for (const auto& [name, bytes] : now)
            if (!before_.contains(name) || before_.at(name) != bytes)
                differing.insert(name);
        for (const auto& [name, bytes] : before_)
            if (!now.contains(name))
                differing.insert(name + " (gone)");
        EXPECT_TRUE(differing.empty()) << testing::PrintToString(differing) << "\n" << run.err << listed.err;
    }

    std::string counties_;
    fs::path gdb_;
    std::string table_;
    std::map<std::string, std::string> before_;
};

bool writes(const std::string& call)
{
    return call == "write" || call == "fwrite" || call == "pwrite" || call == "sendfile" || call == "copy_file_range";
}

// The calls of the discarding on the class's own files and on the backup
// folder itself, from the first removal of one of those files on (the
// driver's rollback removed them before it copied them back; ours removes
// what the edit added): each call on each file refused once with EIO, and
// the first write with ENOSPC too.
TEST_F(FileGdbRollbackFaults, ARefusedCallOnTheClassFilesLeavesTheGeodatabaseAsItWas)
{
    keep();
    expect_as_before(calculate());
    const auto steps = shim::read_log(step_log());
    const auto of_class = [&](const shim::Step& step) {
        const std::string name = fs::path(step.path).filename().string();
        return name.starts_with(table_ + ".") || name.find("backup") != std::string::npos;
    };
    const auto first_removal = std::find_if(steps.begin(), steps.end(), [&](const shim::Step& step) {
        return fs::path(step.path).filename().string().starts_with(table_ + ".") &&
            (step.call == "unlink" || step.call == "unlinkat");
    });
    ASSERT_NE(first_removal, steps.end());
    std::set<std::string> met;
    std::vector<std::pair<long, shim::Mode>> points;
    for (auto step = first_removal; step != steps.end(); ++step) {
        if (!of_class(*step) || !met.insert(step->call + " " + step->path).second)
            continue;
        const long n = static_cast<long>(step - steps.begin()) + 1;
        points.emplace_back(n, shim::Mode::eio);
        if (writes(step->call) && met.insert("enospc").second)
            points.emplace_back(n, shim::Mode::enospc);
    }
    for (const auto& [n, mode] : points) {
        const shim::Step& step = steps[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE(std::string(shim::mode_name(mode)) + " at step " + std::to_string(n) + ": " + step.call + " " +
                     step.path);
        restore();
        expect_as_before(calculate({n, 0, mode}));
    }
}

// Each opening of the edit's backup folder refused once.
TEST_F(FileGdbRollbackFaults, ARefusedOpeningOfTheBackupFolderLeavesTheGeodatabaseAsItWas)
{
    keep();
    expect_as_before(calculate());
    std::vector<long> points;
    const auto openings = shim::read_log(folder_log());
    for (std::size_t n = 1; n <= openings.size(); ++n)
        if (fs::path(openings[n - 1].path).filename().string().find("backup") != std::string::npos)
            points.push_back(static_cast<long>(n));
    ASSERT_FALSE(points.empty());
    for (const long n : points) {
        SCOPED_TRACE("opening " + std::to_string(n) + ": " + openings[static_cast<std::size_t>(n - 1)].path);
        restore();
        expect_as_before(calculate({0, n, shim::Mode::eio}));
    }
}

}  // namespace
}  // namespace faults::test
