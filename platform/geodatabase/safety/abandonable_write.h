#pragma once
// A shape is written by one call of GDAL, which no cancel can end: a line
// of millions of vertices takes seconds. Where the call writes into what a
// kill leaves as a cancel would, the thread that takes a run's stop signals
// may end the process there instead of waiting for the call: a shapefile
// this process made under a name that carries a run id, whose files are
// deleted first, as the cancel would delete them. What the run recorded for
// the next start stays for it, as after a kill.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gdb {

class AbandonableWrite {
public:
    // `files`: what goes when the write is abandoned. One write at a time
    // in a process.
    explicit AbandonableWrite(std::vector<std::filesystem::path> files);
    // Once the write is being abandoned the thread stays here: the process
    // ends.
    ~AbandonableWrite();
    AbandonableWrite(const AbandonableWrite&) = delete;
    AbandonableWrite& operator=(const AbandonableWrite&) = delete;
};

// On the thread that takes the stop signals. When a thread is inside an
// AbandonableWrite: deletes its files, calls `last_words` with them and ends the process with `exit_code` at once, without
// returning. Otherwise returns false.
bool abandon_write_under_way(int exit_code,
                             const std::function<void(const std::vector<std::filesystem::path>& files)>& last_words);

// The shapefile `base_name` in `folder` was made by this process.
void note_shapefile_made(const std::filesystem::path& folder, const std::string& base_name);

// The files an abandoned write into the shapefile `base_name` of `folder`
// may delete; nullopt when the shapefile is not one this process made
// as its unfinished new dataset ("roads_unfinished_3f9a0c21d4e7b805"),
// so that no write into a user's own shapefile is ever abandoned.
std::optional<std::vector<std::filesystem::path>> abandonable_shapefile_files(const std::filesystem::path& folder,
                                                                              const std::string& base_name);

}  // namespace gdb
