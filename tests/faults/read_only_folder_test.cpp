// An output folder whose permissions are taken away while a tool writes into
// it. The tool runs as an unprivileged user when the test runs as root, since
// root passes over modes.
#include <gtest/gtest.h>
#include <signal.h>


#include "tests/faults/fault_fixture.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms writable = read_only | fs::perms::owner_write;

class ReadOnlyFolder : public FaultTest {};

TEST_F(ReadOnlyFolder, AToolWhoseOutputFolderTurnsReadOnlyFailsAndKeepsTheEarlierClasses)
{
    register_tools();
    fs::create_directories(dir_ / "in");
    write_parts(dir_.path(), "in/parts.shp", 200000);
    write_parts(dir_.path(), "in/few.shp", 3);
    fs::create_directories(dir_ / "out");
    const auto inputs = folder_bytes(dir_ / "in");

    struct Case {
        std::string container;
        // The folder that turns read-only.
        std::string folder;
    };
    const Case cases[] = {{"out/data.gpkg", "out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        const std::string output = c.container + "/single";
        gp::test::create_container(dir_.path(), c.container);
        const Finished earlier = velkorgp({"run", "VelkorPro_Multipart2Singlepart", at("in/few.shp"), at(output)});
        ASSERT_EQ(earlier.exit_code, 0) << earlier.out << earlier.err;
        write_parts(dir_.path(), c.container + "/kept", 5);
        const auto before = all_rows(dir_.path(), c.container);
        hand_over(dir_.path());

        ChildSetup user;
        user.unprivileged = true;
        Child run = start(VELKORGP_PATH,
                          {"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"), at(output)},
                          user);
        // Stopped mid-run while the folder changes: the change cannot come
        // after the end, however fast the run.
        ASSERT_TRUE(wait_until([&] { return contains(run.error_text(), "Running VelkorPro_Multipart2Singlepart"); }))
            << run.error_text();
        ::kill(run.pid(), SIGSTOP);
        fs::permissions(dir_ / c.folder, read_only);
        ::kill(run.pid(), SIGCONT);
        const Finished finished = run.wait();
        fs::permissions(dir_ / c.folder, writable);

        EXPECT_EQ(finished.exit_code, 1) << finished.out << finished.err;
        EXPECT_TRUE(contains(finished.out, "ERROR: ")) << finished.out << finished.err;
        {
            // What the next opening finds.
            const Finished next = velkorgp({"run", "VelkorPro_Multipart2Singlepart", at("in/few.shp"),
                                            at(c.container + "/next")});
            ASSERT_EQ(next.exit_code, 0) << next.out << next.err;
        }
        // A class the failed run could not delete from the read-only
        // folder is named as unfinished.
        auto after = all_rows(dir_.path(), c.container);
        std::erase_if(after, [](const auto& entry) {
            return entry.first == "next" || entry.first.starts_with("single_unfinished");
        });
        EXPECT_EQ(after, before);
        EXPECT_EQ(folder_bytes(dir_ / "in"), inputs);
    }
}

}  // namespace
}  // namespace faults::test
