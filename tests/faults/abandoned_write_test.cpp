// A Ctrl-C or SIGTERM that comes while GDAL writes one very long shape into
// the run's new shapefile, a call no check of the run can end, ends the run
// there, its unfinished shapefile deleted. The run stands still
// inside that write (the shim holds the write call) while a second program
// sends the signal and waits for the run to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/fault_fixture.h"
#include "tests/support/fault_shim.h"
#include "tests/support/scoped_env.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
namespace shim = velkor::test::fault_shim;
using velkor::test::ScopedEnv;

// Above the vertices from which a write is abandoned (2^20).
constexpr int line_vertices = 1'100'000;

std::string long_line(int count)
{
    std::ostringstream text;
    text << "LINESTRING (";
    for (int i = 0; i < count; ++i)
        text << (i ? "," : "") << i << " " << (i % 1000) * 7919 % 1000;
    text << ")";
    return text.str();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class AbandonedWrite : public FaultTest {
protected:
    void SetUp() override
    {
        register_tools();
        fs::create_directories(dir_ / "in");
        fs::create_directories(dir_ / "data");
        gp::test::write_layer(dir_.path(), {"in/line.shp", wkbLineString, {}, {{long_line(line_vertices)}}, 32633});
    }

    // The tool run under the shim watching data/, its write calls logged;
    // with `stand_at`, that write call waits for a program that sends the
    // run SIGTERM and waits for its end.
    Finished run(const std::string& output, long stand_at = 0)
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("LD_PRELOAD", shim::library().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::watch_variable, at("data")));
        fs::remove(write_log());
        env.push_back(std::make_unique<ScopedEnv>(shim::write_log_variable, write_log().string()));
        if (stand_at > 0) {
            env.push_back(std::make_unique<ScopedEnv>(shim::write_at_variable, std::to_string(stand_at)));
            env.push_back(std::make_unique<ScopedEnv>(shim::mode_variable, shim::mode_name(shim::Mode::second_program)));
            env.push_back(std::make_unique<ScopedEnv>(
                shim::second_program_variable,
                "kill -TERM $VELKOR_RUN_PID; while kill -0 $VELKOR_RUN_PID 2>/dev/null; do sleep 0.02; done"));
        }
        Child child = start(VELKORGP_PATH, {"run", "VelkorPro_Multipart2Singlepart", at("in/line.shp"), at(output)});
        env.clear();
        return child.wait();
    }

    fs::path write_log() const { return logs() / "writes.log"; }

    // The first write call of the run into a .shp as large as the line's
    // coordinates: the one inside the driver's write of the shape.
    long write_of_the_shape()
    {
        const auto writes = shim::read_write_log(write_log());
        for (std::size_t i = 0; i < writes.size(); ++i)
            if (writes[i].path.ends_with(".shp") && writes[i].size >= std::size_t{line_vertices} * 16)
                return static_cast<long>(i + 1);
        return 0;
    }

    // The entries of data/.
    std::vector<std::string> data_entries()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "data"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AbandonedWrite, ACancelInsideTheWriteOfALongShapeDeletesTheUnfinishedShapefile)
{
    const Finished through = run("data/first.shp");
    ASSERT_EQ(through.exit_code, 0) << through.out << through.err;
    const long at_write = write_of_the_shape();
    ASSERT_GT(at_write, 0) << "no write as large as the line";
    const std::vector<std::string> before = data_entries();

    const Finished cancelled = run("data/parts.shp", at_write);
    EXPECT_EQ(cancelled.exit_code, 1) << cancelled.out << cancelled.err;
    EXPECT_TRUE(contains(cancelled.out, "was cancelled while it wrote a shape of millions of vertices; its "
                                        "unfinished output was deleted."))
        << cancelled.out << cancelled.err;
    EXPECT_EQ(data_entries(), before);
    // The next start finds the run's record with nothing left to delete.
    const Finished next = velkorgp({"list"});
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(data_entries(), before);
}

}  // namespace
}  // namespace faults::test
