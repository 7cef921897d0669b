#pragma once
// The files an edit session on a shapefile folder works on. Each shapefile
// the session writes is copied into a scratch folder before its first
// write, and from then on every read and write of it goes to the copy; one
// only read is read in place, and a save leaves it alone. The originals stay
// as they were until the edits are saved, so other programs read the old
// data meanwhile, and discarding, or a killed session, leaves them intact.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/win/file_identity.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"

class GDALDataset;
class OGRLayer;

namespace gdb {

class ShapefileSaveRecord;
struct ShapefileSave;

class ShapefileEditCopy {
public:
    // Raises when no scratch folder can be made.
    explicit ShapefileEditCopy(std::filesystem::path folder);
    // Closes the copies and removes them.
    ~ShapefileEditCopy();
    ShapefileEditCopy(const ShapefileEditCopy&) = delete;
    ShapefileEditCopy& operator=(const ShapefileEditCopy&) = delete;

    // The layer of the session's copy of `original`, a layer of the folder;
    // its files are copied the first time. Raises when they cannot be.
    OGRLayer& copy_of(OGRLayer& original);
    bool has_copy(const std::string& layer_name) const;
    // Whether the session works on a copy of the dataset of that base name
    // (the driver's rule: case is ignored).
    bool holds(const std::wstring& base_name) const;
    // A shapefile made during the session is used in place: it holds
    // nothing older to keep, and tools write their outputs directly.
    void leave_out(const std::string& layer_name) { left_out_.insert(layer_name); }
    bool left_out(const std::string& layer_name) const { return left_out_.count(layer_name) > 0; }
    // Where the files of the layer are read and written now.
    std::filesystem::path files_folder(const std::string& layer_name) const;
    const std::filesystem::path& scratch_folder() const { return scratch_->folder(); }

    // Puts every copy in place of its original. Everything that can fail
    // (a full disk, an original another program changed since it was
    // copied, checked again just before the first rename) fails before the
    // first original is replaced, and then nothing changes. Saves into the
    // folder from other sessions wait for this one (folder_save_lock.h). The new files are written beside the originals under
    // temporary names and synced; the save is recorded
    // (shapefile_save_record.h); only then is each renamed over its
    // original. When a file cannot be replaced, those replaced before it
    // are put back, and the error names any that could not be; a killed
    // save is put back, or finished, by the next start.
    void save();
    // Whether a save replaced the originals: the folder's own dataset then
    // reads files that are gone.
    bool saved() const { return saved_; }

private:
    struct FileStamp {
        std::filesystem::path path;
        std::optional<win::file_identity> identity;
        bool operator==(const FileStamp&) const = default;
    };
    struct Copy {
        GDALDataset* dataset = nullptr;
        std::wstring base_name;
        std::vector<FileStamp> originals;
    };
    static FileStamp stamp_of(const std::filesystem::path& file);
    void write_new_files(ShapefileSaveRecord& record, const std::vector<std::filesystem::path>& sources);
    void replace_originals(ShapefileSaveRecord& record);
    static int replace_one(const ShapefileSave& save, std::size_t index);
    void check_originals_unchanged() const;

    std::filesystem::path folder_;
    std::unique_ptr<EditScratch> scratch_;
    std::map<std::string, Copy> copies_;
    std::set<std::string> left_out_;
    bool saved_ = false;
};

}  // namespace gdb
