// Creating a workspace on a disk that takes no more: the cause is told.
#include <gtest/gtest.h>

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
    faults::test::ChildSetup full;
    full.file_size_limit = limit;
    const auto [outcome, finished] = faults::test::report_of_child(
        [&]() -> std::string {
            try {
                return create_workspace(kind, folder) ? "created" : "no workspace";
            } catch (const _com_error& error) {
                return com::utf8_from_wide(error.Description());
            }
        },
        full);
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    return outcome;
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
