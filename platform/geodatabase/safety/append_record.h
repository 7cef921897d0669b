#pragma once
// The record of an append into a shapefile. The driver writes new records
// past the old end of the .shp, .shx and .dbf, and their headers only at
// the end: a killed append leaves readers the old rows and the files grown
// by what it wrote, for good. Before the first row is written the append
// records, synced, each file's identity, size, head (the header) and tail;
// the next start cuts a file whose head is still the recorded one back to
// its size and puts its tail back, so that it is byte for byte as before.
// A file whose head changed (its header counts the new rows, or another
// program wrote it) is left and named.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/file_identity.h"

namespace gdb {

// One file as the append found it.
struct AppendedFile {
    std::filesystem::path path;
    win::file_identity id;
    std::string head;
    std::string tail;
};

class AppendRecord {
public:
    // Records the files of the shapefile `base_name` in `folder`; raises
    // when the record cannot be written, before anything was appended.
    AppendRecord(const std::filesystem::path& folder, const std::wstring& base_name);
    // The append ended with its rows written, or taken out, by the run: the
    // record goes, or is left marked finished for the next start when its
    // change cannot be synced.
    ~AppendRecord();
    AppendRecord(const AppendRecord&) = delete;
    AppendRecord& operator=(const AppendRecord&) = delete;

    // The append failed and the driver let go of the files: each is put
    // back byte for byte, its size, tail and head (the driver wrote its
    // header at the close). False, with notes, when any could not be: the
    // record then stays for the next start.
    bool take_back(std::vector<std::wstring>& notes);

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    std::vector<AppendedFile> files_;
    bool kept_ = false;
};

// Cuts back the files of appends that processes no longer alive left.
// Returns what was done, and what was left and why, in words for the user.
std::vector<std::wstring> finish_interrupted_appends();

}  // namespace gdb
