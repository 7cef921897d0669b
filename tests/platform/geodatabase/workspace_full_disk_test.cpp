// Creating a workspace on a disk that takes no more: the cause is told.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// Creates and opens a workspace in a child whose writes fail past `limit`
// bytes a file, as on a full disk; "created" or the failure's text.
std::string create_on_a_full_disk(Kind kind, const fs::path& folder, unsigned long limit)
{
    int report[2];
    if (::pipe(report) != 0)
        return "no pipe";
    faults::test::ChildSetup full;
    full.file_size_limit = limit;
    faults::test::Child child = faults::test::Child::function(
        [&] {
            ::close(report[0]);
            std::string outcome = "created";
            try {
                if (!create_workspace(kind, folder))
                    outcome = "no workspace";
            } catch (const _com_error& error) {
                outcome = com::utf8_from_wide(error.Description());
            }
            return ::write(report[1], outcome.data(), outcome.size()) == static_cast<ssize_t>(outcome.size()) ? 0 : 1;
        },
        full);
    ::close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    const faults::test::Finished finished = child.wait();
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    return text;
}

// Past the first bytes the driver reports the geodatabase made; what it
// made does not open, and used to be told as no geodatabase at all.
TEST(WorkspaceFullDisk, AGeodatabaseThatCannotBeWrittenIsToldSoAndNothingIsLeft)
{
    const struct {
        Kind kind;
        unsigned long limit;
        const char* made;  // under the folder
    } cases[] = {
        {Kind::GeoPackage, 400, "data.gpkg"},
        {Kind::GeoPackage, 4096, "data.gpkg"},
        {Kind::GeoPackage, 60000, "data.gpkg"},
        {Kind::FileGdb, 100, "data.gdb"},
        {Kind::FileGdb, 2000, "data.gdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kind_name(c.kind)) + " " + std::to_string(c.limit));
        velkor::test::TempDir dir;
        const std::string outcome = create_on_a_full_disk(c.kind, dir.path(), c.limit);
        EXPECT_EQ(outcome.rfind("Cannot create a ", 0), 0u) << outcome;
        EXPECT_NE(outcome.find("could not be written whole (is the disk full?)"), std::string::npos) << outcome;
        EXPECT_EQ(outcome.find(" is not a "), std::string::npos) << outcome;
        EXPECT_LT(outcome.size(), 400u) << "the cause is buried: " << outcome;
        EXPECT_FALSE(fs::exists(dir / c.made)) << "a damaged geodatabase is left";
    }
    velkor::test::TempDir dir;
    EXPECT_EQ(create_on_a_full_disk(Kind::GeoPackage, dir.path(), 1000000), "created");
}

}  // namespace
}  // namespace gdb::test
