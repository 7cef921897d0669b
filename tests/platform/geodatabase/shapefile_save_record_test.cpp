// What a start does with the folder of save records when what it finds
// there is not a record of a save, or names files the save did not make:
// every file of the user's stays byte for byte, and each odd entry is told
// once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "platform/geodatabase/safety/shapefile_save_record.h"
#include "platform/win/file_identity.h"
#include "tests/faults/faulty_child.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string this_host()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

TEST(ShapefileSaveRecords, OddOrPlantedOnesLeaveEveryFileOfTheUsersAsItWas)
{
    velkor::test::TempDir dir;
    const velkor::test::ScopedEnv registry("VELKOR_REGISTRY_DIR", (dir / "registry").string());
    const fs::path data = dir / "data";
    const fs::path records = dir / "registry" / "edit-saves";
    fs::create_directories(data);
    fs::create_directories(records);
    write_file(data / "roads.dbf", "the user's table");
    write_file(data / "roads.shp", "the user's shapes");
    // Named as the temporary file of the planted record below.
    write_file(data / "vkeAAAAAA-0.tmp", "the user's own");
    write_file(data / "vkoAAAAAA-0.tmp", "");
    // Empty, as a save's new file is before the record names it; its name
    // carries no run id.
    write_file(data / "vkeFFFFFF-0.tmp", "");

    struct Entry {
        const char* name;
        std::function<void(const fs::path&)> make;
        const wchar_t* told;
    };
    const std::string folder_line = "host=" + this_host() + "\nfolder=" + data.string() + "\n";
    const Entry entries[] = {
        {"fifo.save", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, L"is not a record"},
        {"folder.save", [](const fs::path& p) { fs::create_directory(p); }, L"is not a record"},
        {"link.save", [&](const fs::path& p) { fs::create_symlink(data / "roads.dbf", p); }, L"is not a record"},
        {"huge.save",
         [](const fs::path& p) {
             write_file(p, "");
             fs::resize_file(p, 1ull << 30);
         },
         L"cannot be read"},
        {"nonsense.save", [](const fs::path& p) { write_file(p, "hello\n"); }, L"cannot be read"},
        // As a writer killed part way leaves it: no "end", the last line cut.
        {"cut_short.save", [&](const fs::path& p) { write_file(p, folder_line + "file=roads.dbf/1:2/3:"); },
         L"cannot be read"},
        {"escaping.save", [&](const fs::path& p) { write_file(p, folder_line + "file=../data/roads.dbf/-/-\nend\n"); },
         L"cannot be read"},
        {"AAAAAA.save",
         [&](const fs::path& p) {
             // Ids that match none of the user's files: nothing is renamed or removed.
             write_file(p, folder_line + "file=roads.dbf/1:2:0:0:0/3:4:0:0:0\nfile=roads.shp/-/5:6:0:0:0\nend\n");
         },
         L"it was left as it is"},
        {"BBBBBB.saved",
         [&](const fs::path& p) {
             write_file(p, folder_line + "file=roads.shp/7:8:0:0:0/-\noutdated=roads.dbf/9:10:0:0:0\nend\n");
         },
         L"was completed"},
        {"FFFFFF.save", [&](const fs::path& p) { write_file(p, folder_line + "file=roads.cpg/-/-\nend\n"); },
         L"was taken back"},
        {"CCCCCC.save", [&](const fs::path& p) { write_file(p, "host=another\nfolder=" + data.string() + "\nend\n"); },
         L"left to the computer that made it"},
        // The user's files by device and inode alone, as a freed inode
        // taken again at once would match them.
        {"DDDDDD.saved",
         [&](const fs::path& p) {
             const auto shp = *win::regular_file_identity(data / "roads.shp");
             write_file(p,
                        folder_line + "file=roads.shp/" + std::to_string(shp.device) + ":" + std::to_string(shp.inode) +
                            "/-\nend\n");
         },
         L"cannot be read"},
        // ... and with every part but the birth time.
        {"EEEEEE.saved",
         [&](const fs::path& p) {
             auto dbf = *win::regular_file_identity(data / "roads.dbf");
             auto shp = *win::regular_file_identity(data / "roads.shp");
             dbf.born -= 1'000'000'000;
             shp.born -= 1'000'000'000;
             const auto text = [](const win::file_identity& id) {
                 return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + std::to_string(id.born) +
                     ":" + std::to_string(id.size) + ":" + std::to_string(id.modified);
             };
             write_file(
                 p, folder_line + "file=roads.shp/" + text(shp) + "/-\noutdated=roads.dbf/" + text(dbf) + "\nend\n");
         },
         L"was completed"},
    };
    for (const Entry& entry : entries)
        entry.make(records / entry.name);
    const auto before = faults::test::folder_bytes(data);

    const std::vector<std::wstring> notes = finish_interrupted_shapefile_saves();

    EXPECT_EQ(faults::test::folder_bytes(data), before);
    // Each told once, in its words.
    std::map<std::wstring, int> expected;
    std::map<std::wstring, int> told;
    for (const Entry& entry : entries) {
        ++expected[entry.told];
        told[entry.told] += static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const std::wstring& note) {
            return note.find(entry.told) != std::wstring::npos;
        }));
    }
    for (auto& [words, count] : told)
        count /= expected[words];
    EXPECT_EQ(told, expected);
    EXPECT_EQ(notes.size(), std::size(entries));
}

}  // namespace
}  // namespace gdb::test
