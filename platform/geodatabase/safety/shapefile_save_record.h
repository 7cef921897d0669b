#pragma once
// The record of an edit session's save into a shapefile folder. The save
// puts many files in place (every file of every shapefile it saves), one
// rename each, so a killed save would leave some tables saved and others
// not, or a new .dbf beside an old .shp. Before its first file is made in
// the folder, the save records, synced, which files it replaces and the
// names its new files and the set-aside originals take; once every file
// is in place it marks the record as standing. The next start puts the
// folder wholly back as it was before (not standing) or wholly as saved
// (standing), and leaves no file of the save behind. Files are recognised
// by device and inode: nothing of the user's that the save did not make or
// set aside is renamed or removed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/file_identity.h"

namespace gdb {

struct SavedFile {
    std::string name;  // in the folder
    std::optional<win::file_identity> before;  // the file of that name the save replaces, if any
    std::optional<win::file_identity> after;  // the new file, once made (empty)
};

// An outdated file of a saved shapefile (an index the copy no longer has):
// removed once the save stands.
struct OutdatedFile {
    std::string name;
    win::file_identity id;
};

struct ShapefileSave {
    std::string host;
    std::filesystem::path folder;
    // The run id the save's own files in the folder carry (run_id.h); a
    // record of an earlier version gives its own name instead.
    std::string id;
    std::vector<SavedFile> files;
    std::vector<OutdatedFile> outdated;
    bool standing = false;

    // Where the new file of files[index] is written before it takes its name.
    std::filesystem::path written_path(std::size_t index) const;
    // Where its original goes on a file system that cannot swap two files.
    std::filesystem::path aside_path(std::size_t index) const;
};

// Puts the folder wholly as it was before the save or, once it stands,
// wholly as saved, and removes the save's own files. True when nothing is
// left to do; `notes` name what was left and why.
bool settle_shapefile_save(const ShapefileSave& save, std::vector<std::wstring>& notes);

class ShapefileSaveRecord {
public:
    // Records the save, synced, before anything of it is made; raises when
    // it cannot be recorded. The record is held locked while this lives.
    // The save's run id is set here.
    explicit ShapefileSaveRecord(ShapefileSave save);
    // Forgets the record once the save is settled; else leaves it to the
    // next start.
    ~ShapefileSaveRecord();
    ShapefileSaveRecord(const ShapefileSaveRecord&) = delete;
    ShapefileSaveRecord& operator=(const ShapefileSaveRecord&) = delete;

    ShapefileSave& save() { return save_; }
    // Writes the record again (the new files' ids), synced.
    void update();
    // Every new file has its name: from now on the save stands. Raises when
    // that cannot be recorded.
    void stand();
    // settle_shapefile_save(); when settled, the record goes.
    bool settle(std::vector<std::wstring>& notes);

private:
    ShapefileSave save_;
    std::filesystem::path path_;
    int descriptor_ = -1;
    bool settled_ = false;
};

// Settles the saves that processes no longer alive left. Returns what was
// done, and what was left and why, in words for the user.
std::vector<std::wstring> finish_interrupted_shapefile_saves();

}  // namespace gdb
