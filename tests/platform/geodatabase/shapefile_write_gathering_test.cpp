// Writes into a shapefile's files are gathered before they reach the file:
// whatever a caller does, it sees and leaves the same bytes as through an
// ungathered file, and a write that fails later is reported, not lost.
#include <gtest/gtest.h>

#include <cpl_error.h>
#include <cpl_vsi.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/geodatabase/gdal_drivers.h"
#include "platform/geodatabase/safety/shapefile_write_gathering.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

std::string pattern(std::size_t size, char first)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
}

// What a caller saw of the file: each read's bytes, each position, each
// end-of-file flag, each result.
using Observations = std::vector<std::string>;
using Steps = std::function<void(VSILFILE*, Observations&)>;

void write(VSILFILE* file, Observations& seen, const std::string& bytes)
{
    seen.push_back("wrote " + std::to_string(VSIFWriteL(bytes.data(), 1, bytes.size(), file)));
}

void seek(VSILFILE* file, Observations& seen, vsi_l_offset offset, int whence = SEEK_SET)
{
    seen.push_back("seek " + std::to_string(VSIFSeekL(file, offset, whence)) + " at " +
                   std::to_string(VSIFTellL(file)));
}

void read(VSILFILE* file, Observations& seen, std::size_t size)
{
    std::string bytes(size, '\0');
    bytes.resize(VSIFReadL(bytes.data(), 1, size, file));
    seen.push_back("read " + bytes + " at " + std::to_string(VSIFTellL(file)) + " eof " +
                   std::to_string(VSIFEofL(file)));
}

struct GatheringCase {
    const char* name;
    Steps steps;
};

void PrintTo(const GatheringCase& gathering_case, std::ostream* out)
{
    *out << gathering_case.name;
}

class GatheredWrites : public ::testing::TestWithParam<GatheringCase> {};

// The same steps on a .dbf (gathered) and on a .bin (written as asked).
TEST_P(GatheredWrites, LeaveTheBytesAndShowTheReadsOfAnUngatheredFile)
{
    register_gdal_drivers();
    velkor::test::TempDir dir;
    std::vector<Observations> seen(2);
    std::vector<std::string> bytes;
    int i = 0;
    for (const char* name : {"table.dbf", "table.bin"}) {
        const fs::path path = dir.path() / name;
        VSILFILE* file = VSIFOpenL(path.c_str(), "w+b");
        ASSERT_NE(file, nullptr);
        GetParam().steps(file, seen[i]);
        EXPECT_EQ(VSIFCloseL(file), 0);
        bytes.push_back(velkor::test::file_bytes(path));
        ++i;
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(bytes[0], bytes[1]);
    EXPECT_FALSE(bytes[0].empty());
}

const GatheringCase gathering_cases[] = {
    {"RecordsOneAfterAnother",
     [](VSILFILE* f, Observations& s) {
         for (char c = 'a'; c < 'a' + 20; ++c) {
             seek(f, s, VSIFTellL(f));
             write(f, s, pattern(97, c));
         }
     }},
    // A record, then an end mark the next record overwrites, as the .dbf's are.
    {"AnEndMarkOverwritten",
     [](VSILFILE* f, Observations& s) {
         for (int record = 0; record < 50; ++record) {
             seek(f, s, 32 + record * 40);
             write(f, s, pattern(40, static_cast<char>('A' + record % 26)));
             write(f, s, "\x1a");
         }
         seek(f, s, 0);
         write(f, s, pattern(32, '0'));
     }},
    {"AHeaderWrittenBeforeTheRecordsReachTheFile",
     [](VSILFILE* f, Observations& s) {
         write(f, s, pattern(100, 'h'));
         write(f, s, pattern(5000, 'r'));
         seek(f, s, 24);
         write(f, s, "SIZE");
         seek(f, s, 0, SEEK_END);
         write(f, s, pattern(10, 't'));
     }},
    {"ReadsSeeWhatWasGathered",
     [](VSILFILE* f, Observations& s) {
         write(f, s, pattern(300, 'a'));
         seek(f, s, 100);
         write(f, s, "middle");
         seek(f, s, 90);
         read(f, s, 30);
         write(f, s, "after a read");
         seek(f, s, 250);
         read(f, s, 100);
         read(f, s, 10);
     }},
    {"AHoleBeyondTheEnd",
     [](VSILFILE* f, Observations& s) {
         write(f, s, pattern(50, 'a'));
         seek(f, s, 4000);
         write(f, s, pattern(50, 'b'));
         seek(f, s, 10);
         write(f, s, pattern(5, 'c'));
         seek(f, s, 0, SEEK_END);
     }},
    {"WritesLargerThanTheGathering",
     [](VSILFILE* f, Observations& s) {
         write(f, s, pattern(1000, 'a'));
         write(f, s, pattern(300 * 1024, 'b'));
         write(f, s, pattern(200 * 1024, 'c'));
         write(f, s, pattern(200 * 1024, 'd'));
         seek(f, s, 500);
         read(f, s, 1000);
     }},
    {"ATruncation",
     [](VSILFILE* f, Observations& s) {
         write(f, s, pattern(2000, 'a'));
         s.push_back("truncate " + std::to_string(VSIFTruncateL(f, 700)));
         seek(f, s, 0, SEEK_END);
         write(f, s, pattern(20, 'z'));
     }},
};

INSTANTIATE_TEST_SUITE_P(Steps, GatheredWrites, ::testing::ValuesIn(gathering_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the files a process makes are gathered, until they are renamed: an
// append into an existing shapefile writes its rows at once, so that they
// reach its files before any of its headers does.
TEST(GatheredWritesWhichFiles, OnlyTheFilesThisProcessMakesUntilTheyAreRenamed)
{
    register_gdal_drivers();
    velkor::test::TempDir dir;
    const std::string rows = pattern(64 * 1024, 'r');
    // Whether rows written into `name` opened with `access` reach the file
    // before it is flushed.
    auto reach_the_file_at_once = [&](const fs::path& path, const char* access) {
        VSILFILE* file = VSIFOpenL(path.c_str(), access);
        EXPECT_NE(file, nullptr);
        if (!file)
            return false;
        const auto before = fs::file_size(path);
        VSIFSeekL(file, 0, SEEK_END);
        EXPECT_EQ(VSIFWriteL(rows.data(), 1, rows.size(), file), rows.size());
        const bool at_once = fs::file_size(path) > before;
        EXPECT_EQ(VSIFCloseL(file), 0);
        EXPECT_EQ(fs::file_size(path), before + rows.size());
        return at_once;
    };

    const fs::path existing = dir.path() / "existing.dbf";
    std::ofstream(existing, std::ios::binary) << pattern(100, 'h');
    EXPECT_TRUE(reach_the_file_at_once(existing, "r+b"));

    const fs::path made = dir.path() / "made.dbf";
    EXPECT_FALSE(reach_the_file_at_once(made, "w+b"));
    EXPECT_FALSE(reach_the_file_at_once(made, "r+b"));

    const fs::path renamed = dir.path() / "renamed.dbf";
    ASSERT_EQ(VSIRename(made.c_str(), renamed.c_str()), 0);
    EXPECT_TRUE(reach_the_file_at_once(renamed, "r+b"));
}

// An append into a shapefile this process made: from its start, the writes
// reach the files at once, also through a handle that gathered until then.
TEST(GatheredWritesWhichFiles, NoneOnceTheShapefileIsMadeForAnAppend)
{
    register_gdal_drivers();
    velkor::test::TempDir dir;
    // Larger than a C stream's buffer: ungathered, they reach the file at once.
    const std::string header = pattern(64 * 1024, 'h');
    const std::string rows = pattern(64 * 1024, 'r');
    const fs::path made = dir.path() / "made.dbf";
    VSILFILE* open = VSIFOpenL(made.c_str(), "w+b");
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(VSIFWriteL(header.data(), 1, header.size(), open), header.size());
    EXPECT_EQ(fs::file_size(made), 0u) << "a file being made is gathered";

    stop_gathering_writes(dir.path() / "made.shp");
    ASSERT_EQ(VSIFWriteL(rows.data(), 1, rows.size(), open), rows.size());
    EXPECT_GT(fs::file_size(made), header.size()) << "the open handle still gathers";
    ASSERT_EQ(VSIFCloseL(open), 0);

    VSILFILE* again = VSIFOpenL(made.c_str(), "r+b");
    ASSERT_NE(again, nullptr);
    VSIFSeekL(again, 0, SEEK_END);
    ASSERT_EQ(VSIFWriteL(rows.data(), 1, rows.size(), again), rows.size());
    EXPECT_GT(fs::file_size(made), header.size() + rows.size()) << "a new handle gathers";
    ASSERT_EQ(VSIFCloseL(again), 0);
    EXPECT_EQ(fs::file_size(made), header.size() + 2 * rows.size());
}

// Every write is taken into the gathering and said to be written; the
// device behind has no room, and the flush and the close say so.
TEST(GatheredWritesFailing, AWriteThatFailsLaterFailsTheFlushAndTheCloseWithTheReason)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    register_gdal_drivers();
    velkor::test::TempDir dir;
    const fs::path path = dir.path() / "full.shp";
    fs::create_symlink("/dev/full", path);
    VSILFILE* file = VSIFOpenL(path.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    const std::string record = pattern(100, 'a');
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(VSIFWriteL(record.data(), 1, record.size(), file), record.size());

    CPLErrorReset();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    EXPECT_NE(VSIFFlushL(file), 0);
    EXPECT_EQ(CPLGetLastErrorType(), CE_Failure);
    const std::string message = CPLGetLastErrorMsg();
    EXPECT_NE(message.find("full.shp"), std::string::npos) << message;
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    CPLErrorReset();
    // What was gathered is kept and tried again.
    EXPECT_NE(VSIFCloseL(file), 0);
    EXPECT_EQ(CPLGetLastErrorType(), CE_Failure);
    CPLPopErrorHandler();
}

}  // namespace
}  // namespace gdb::test
