// What the next start does with a GeoPackage a killed run was writing when
// one of its own steps fails: it says so, keeps the run's record and tries
// again at the start after.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/faults/fault_fixture.h"
#include "tests/support/corpus.h"
#include "tests/support/fault_shim.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
namespace shim = velkor::test::fault_shim;
using velkor::test::CorpusStore;
using velkor::test::ScopedEnv;

class GeoPackageStartFaults : public FaultTest {
protected:
    // `arguments` of velkorgp under the shim watching data/, its steps
    // logged, and `mode` at step `at` when there is one.
    Finished run(const std::vector<std::string>& arguments, std::optional<long> at = {},
                 shim::Mode mode = shim::Mode::eio)
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("LD_PRELOAD", shim::library().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::watch_variable, at_data()));
        fs::remove(step_log());
        env.push_back(std::make_unique<ScopedEnv>(shim::log_variable, step_log().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::mode_variable, shim::mode_name(mode)));
        if (at)
            env.push_back(std::make_unique<ScopedEnv>(shim::at_variable, std::to_string(*at)));
        Child child = start(VELKORGP_PATH, arguments);
        env.clear();
        return child.wait();
    }

    std::string at_data() const { return at("data"); }
    fs::path step_log() const { return logs() / "steps.log"; }

    // The first step of `call` on a path ending with `ending`, from step
    // `from` on; 0 when there is none.
    long step_of(const std::string& call, const std::string& ending, long from = 1) const
    {
        const auto steps = shim::read_log(step_log());
        for (std::size_t n = static_cast<std::size_t>(from); n <= steps.size(); ++n)
            if (steps[n - 1].call == call && steps[n - 1].path.ends_with(ending))
                return static_cast<long>(n);
        return 0;
    }

    // The data and the registry kept as `name`, and put back (as other
    // files: a record that names a file by its identity no longer names it).
    void keep(const std::string& name)
    {
        for (const char* folder : {"data", "registry"}) {
            fs::remove_all(dir_ / name / folder);
            fs::create_directories(dir_ / name);
            fs::copy(dir_ / folder, dir_ / name / folder, fs::copy_options::recursive);
        }
    }
    void restore(const std::string& name)
    {
        for (const char* folder : {"data", "registry"}) {
            fs::remove_all(dir_ / folder);
            fs::copy(dir_ / name / folder, dir_ / folder, fs::copy_options::recursive);
        }
    }
};

bool journal_header_written(const fs::path& journal)
{
    std::ifstream in(journal, std::ios::binary);
    char first = 0;
    return in.get(first) && first != 0;
}

// The counties appended to a copy of themselves, killed once the journal
// held the pages it would put back but before its header said so: the
// journal is nothing to roll back, and the next start removes it. Where
// that removal fails, the start says so and keeps the run's record; the
// start after removes it, and the counties are as they were.
TEST_F(GeoPackageStartFaults, AJournalTheStartCannotRemoveIsNamedAndRemovedByTheStartAfter)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    VELKOR_REQUIRE_CORPUS();
    register_tools();
    const std::string counties = velkor::test::copy_corpus_layer(CorpusStore::geopackage, "counties", dir_ / "data");
    const fs::path gpkg = fs::path(counties).parent_path();
    const fs::path journal = gpkg.string() + "-journal";
    const long long rows = velkor::test::corpus_count(CorpusStore::geopackage, "counties");
    const std::vector<std::string> append{"run", "VelkorPro_TransferConvertFeatures",
                                          velkor::test::corpus_layer(CorpusStore::geopackage, "counties"), counties};
    keep("before");
    ASSERT_EQ(run(append).exit_code, 0);
    // The folder is synced once the journal's pages are; its header comes next.
    const long synced = step_of("fsync", "/data", step_of("open", "-journal"));
    ASSERT_GT(synced, 0);
    // Killed there twice, as the record names the GeoPackage by its file:
    // once to find the start's removal of the journal, once to fail it.
    const auto killed = [&] {
        restore("before");
        ASSERT_EQ(run(append, synced, shim::Mode::kill_after).signal, SIGKILL);
        ASSERT_TRUE(fs::exists(journal));
        ASSERT_FALSE(journal_header_written(journal));
    };
    killed();
    ASSERT_EQ(run({"list"}).exit_code, 0);
    const long removal = step_of("unlink", "-journal");
    ASSERT_GT(removal, 0);
    killed();

    const Finished failed = run({"list"}, removal, shim::Mode::eio);
    EXPECT_EQ(failed.exit_code, 0) << failed.err;
    EXPECT_NE(failed.err.find(journal.string()), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("Input/output error"), std::string::npos) << failed.err;
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_FALSE(fs::is_empty(registry() / "writes"));

    const Finished next = velkorgp({"list"});
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(fs::is_empty(registry() / "writes"));
    EXPECT_EQ(velkor::test::ogrinfo_feature_counts(gpkg).at("counties"), rows);
}

}  // namespace
}  // namespace faults::test
