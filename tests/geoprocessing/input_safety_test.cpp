// Inputs as they are found: on a read-only mount, damaged, or with a
// coordinate system file nothing can read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/read_only_folder.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;

// The tests write good data, spoil it or its surroundings, and then run a tool on it. A run has to
// work as usual or fail with a message that names the file and the cause.
class InputSafety : public ToolFixture {
protected:
    std::wstring at(const std::string& relative) { return path(std::wstring(relative.begin(), relative.end())); }

    // Squares in a row, one per feature.
    void write_squares(const std::string& layer, int count)
    {
        // Every feature has two separate parts, one from y 0 to 5 and one from 6 to 8, so
        // splitting gives twice as many features as count. For i = 1 both parts run from x 10 to
        // 15. The id field is filled too, which gives the .dbf real records to damage.
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < count; ++i) {
            const std::string x0 = std::to_string(i * 10), x1 = std::to_string(i * 10 + 5);
            rows.push_back({"MULTIPOLYGON (((" + x0 + " 0," + x0 + " 5," + x1 + " 5," + x1 + " 0," + x0 + " 0)),((" +
                                x0 + " 6," + x0 + " 8," + x1 + " 8," + x1 + " 6," + x0 + " 6)))",
                            std::to_string(i)});
        }
        write_layer(dir_.path(), {layer, wkbMultiPolygon, {{"id", OFTInteger}}, rows});
    }

    // Splitting reads every shape and row of its input, so it serves as the usual way to make a
    // tool meet the damage.
    RunResult split(const std::string& input, const std::string& output)
    {
        return run_tool(L"Multipart2Singlepart", {{L"in_features", at(input)}, {L"out_feature_class", at(output)}});
    }
};

// The order of the steps matters: the files are written first, then made read-only one by one, and
// only then is the folder closed, since nothing could be created in it afterwards.
TEST_F(InputSafety, ShapefilesInAFolderThatCannotBeWrittenAreRead)
{
    fs::create_directories(dir_.path() / "mount");
    write_squares("mount/squares.shp", 3);
    for (const auto& file : fs::directory_iterator(dir_.path() / "mount"))
        fs::permissions(file.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ReadOnlyFolder mount(dir_.path() / "mount");
    // The journal of replacements as an earlier run of this process left it.
    fs::create_directories(fs::path(std::getenv("VELKOR_REGISTRY_DIR")) / "replacements");
    RunResult run;
    {
        // Permission bits do not stop a privileged user, so the run takes place with ordinary
        // rights, and the assertion makes sure that they are in force. The block limits this to
        // the run itself; the result is declared outside it and read back with normal access.
        UnprivilegedFileAccess as_user;
        ASSERT_TRUE(as_user.active());
        run = split("mount/squares.shp", "single.shp");
    }
    ASSERT_TRUE(run.succeeded) << run;
    // Three features of two parts each.
    EXPECT_EQ(read_layer(dir_.path(), "single.shp").features.size(), 6u);
}

TEST_F(InputSafety, ADamagedInputFailsTheRunWithItsNameAndTheReason)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const wchar_t* reason;
    };
    // The offsets are those of the dBASE header: the record count is in four bytes at 4, lowest
    // byte first, and the record length in two bytes at 10. The first field description starts at
    // 32 and has its field length at byte 16. Writing 10 into the count therefore contradicts the
    // 40 records that follow.
    const Case cases[] = {
        {"a .shp cut short",
         [](const fs::path& folder) {
             fs::resize_file(folder / "squares.shp", fs::file_size(folder / "squares.shp") / 2);
         },
         L"'squares.shp' is cut short"},
        {"a .dbf whose header counts fewer records",
         [](const fs::path& folder) {
             // Opening with both in and out keeps the existing content, so only the bytes written
             // below change. With out alone the file would be emptied.
             std::fstream dbf(folder / "squares.dbf", std::ios::in | std::ios::out | std::ios::binary);
             dbf.seekp(4);
             const char count[4] = {10, 0, 0, 0};
             dbf.write(count, 4);
         },
         L"'squares.dbf' holds more than the 10 records its header counts"},
        {"a .dbf cut short",
         [](const fs::path& folder) {
             fs::resize_file(folder / "squares.dbf", fs::file_size(folder / "squares.dbf") - 40);
         },
         L"'squares.dbf' is shorter than the 40 records its header counts"},
        // The driver refuses such a header and reads the shapes alone.
        {"a .dbf whose header gives a record length of 0",
         [](const fs::path& folder) {
             std::fstream dbf(folder / "squares.dbf", std::ios::in | std::ios::out | std::ios::binary);
             dbf.seekp(10);
             // The length has to be passed, because the text consists of zero bytes and would
             // count as empty otherwise.
             dbf.write("\0\0", 2);
         },
         L"'squares.dbf' has a damaged header: its record length is 0"},
        {"a .dbf whose field runs past the record",
         [](const fs::path& folder) {
             std::fstream dbf(folder / "squares.dbf", std::ios::in | std::ios::out | std::ios::binary);
             dbf.seekp(32 + 16);
             dbf.put(static_cast<char>(255));
         },
         L"'squares.dbf' has a damaged header: its field id of 255 bytes ends beyond its record of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty folder, so that neither an earlier case's damage nor its
        // output can affect this one.
        fs::remove_all(dir_.path());
        fs::create_directories(dir_.path());
        // The expected messages about the record count rely on this being 40.
        write_squares("squares.shp", 40);
        c.damage(dir_.path());
        const RunResult run = split("squares.shp", "single.shp");
        EXPECT_FALSE(run.succeeded);
        // Two things are checked apart: the message says which dataset could not be read, and it
        // gives the particular reason. No output file may remain either.
        EXPECT_TRUE(run.has_error(L"Cannot read the rows of '" + at("squares") + L"': ")) << run;
        EXPECT_TRUE(run.has_error(c.reason)) << run;
        EXPECT_FALSE(fs::exists(dir_.path() / "single.shp"));
    }
}

// Two tools that use the table in different ways get the same damaged input, and both must report
// the same cause.
TEST_F(InputSafety, ATableThatCannotBeReadIsNamedAsTheCauseByEveryTool)
{
    struct Case {
        const char* what;
        std::string input;
        std::function<void(const fs::path&)> damage;
        std::wstring reason;
    };
    const Case cases[] = {
        {"a geodatabase table whose header points its fields past the file",
         "in.gdb/squares",
         [](const fs::path& folder) {
             // The first class of a new geodatabase.
             std::fstream table(folder / "in.gdb" / "a00000009.gdbtable",
                                std::ios::in | std::ios::out | std::ios::binary);
             // The four bytes, read lowest first, make 2147483647, a position far beyond the end
             // of this small file.
             table.seekp(32);
             table.write("\xFF\xFF\xFF\x7F", 4);
         },
         L"Cannot read the rows of '" + at("in.gdb/squares") + L"': its file 'a00000009.gdbtable' is damaged"},
        {"a .dbf whose header gives a record length of 0",
         "squares.shp",
         [](const fs::path& folder) {
             std::fstream dbf(folder / "squares.dbf", std::ios::in | std::ios::out | std::ios::binary);
             dbf.seekp(10);
             dbf.write("\0\0", 2);
         },
         L"'squares.dbf' has a damaged header: its record length is 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_.path());
        fs::create_directories(dir_.path());
        write_squares(c.input, 3);
        c.damage(dir_.path());
        // Both tools run before anything is checked, on the same damaged file and with separate
        // outputs.
        const RunResult runs[] = {
            split(c.input, "single.shp"),
            run_tool(L"Table2Text", {{L"in_table", at(c.input)}, {L"exp_field", L"id"}, {L"out_file", at("ids.csv")}}),
        };
        for (const RunResult& run : runs) {
            EXPECT_FALSE(run.succeeded);
            EXPECT_TRUE(run.has_error(c.reason)) << run;
            // These messages would send the user after a wrong filter, a wrong path or a wrong
            // kind of data, when the file itself is damaged.
            EXPECT_FALSE(run.has_error(L"Invalid where clause")) << run;
            EXPECT_FALSE(run.has_error(L"does not exist")) << run;
            EXPECT_FALSE(run.has_error(L"shape type")) << run;
        }
        EXPECT_FALSE(fs::exists(dir_.path() / "single.shp"));
        EXPECT_FALSE(fs::exists(dir_.path() / "ids.csv"));
    }
}

// An empty shape is valid data, unlike a damaged file, so the run succeeds. The first feature has
// a single part and the second has none, which leaves one feature in the output.
TEST_F(InputSafety, AShapeThatIsReallyNullIsSkipped)
{
    write_layer(dir_.path(),
                {"parts.shp", wkbMultiPolygon, {}, {{"MULTIPOLYGON (((0 0,0 1,1 1,0 0)))"}, {"POLYGON EMPTY"}}});
    const RunResult run = split("parts.shp", "single.shp");
    ASSERT_TRUE(run.succeeded) << run;
    EXPECT_EQ(read_layer(dir_.path(), "single.shp").features.size(), 1u);
}

TEST_F(InputSafety, ACoordinateSystemFileThatCannotBeReadIsReported)
{
    write_squares("squares.shp", 1);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the tool reads it.
    std::ofstream(dir_.path() / "squares.prj") << "this is no coordinate system";
    const RunResult run = split("squares.shp", "single.shp");
    // The shapes are still readable without their coordinate system, so the run goes through and
    // only warns, naming both the dataset and the .prj file.
    ASSERT_TRUE(run.succeeded) << run;
    EXPECT_TRUE(run.has_warning(L"The coordinate system of '" + at("squares.shp") + L"' could not be read from '" +
                                at("squares.prj") + L"'"))
        << run;
}

}  // namespace
}  // namespace gp::test
