#pragma once
// Records of what a run writes that a kill would leave in the way of
// readers: a GeoPackage being written (a killed writer leaves its rollback
// journal hot, and a read-only reader cannot open the file until someone
// rolls it back), a file geodatabase opened for update (a killed edit
// leaves its tables half written until the geodatabase is opened again)
// and a run's temporary file beside a user's file (a document's new text
// before it takes the document's name). One record each in the folder
// "writes" beside the registry, made before the file is touched and held
// locked while the run lives; the next start rolls the GeoPackage back to
// its last commit, settles the geodatabase's edit as its opening would, or
// removes the temporary file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/file_descriptor.h"
#include "platform/win/file_identity.h"

namespace gdb {

class WriteRecord {
public:
    // Records that this run writes the GeoPackage `gpkg`. Throws
    // std::system_error when the record cannot be made.
    static std::unique_ptr<WriteRecord> geopackage(const std::filesystem::path& gpkg);
    // Records that this run edits the file geodatabase `gdb`; throws as above.
    static std::unique_ptr<WriteRecord> file_gdb(const std::filesystem::path& gdb);
    // Records a temporary file in `folder`, named `prefix`, a random run id
    // that the record holds and ".tmp", then makes it
    // (empty). Throws std::system_error when either cannot be made, and
    // leaves neither.
    static std::unique_ptr<WriteRecord> temporary(const std::filesystem::path& folder, std::wstring_view prefix);
    // The record goes; a temporary file still there is removed first, and
    // when it cannot be, the record stays for the next start.
    ~WriteRecord();
    WriteRecord(const WriteRecord&) = delete;
    WriteRecord& operator=(const WriteRecord&) = delete;

    // The GeoPackage, or the temporary file.
    const std::filesystem::path& file() const { return file_; }

private:
    WriteRecord(std::filesystem::path file, std::filesystem::path record, int descriptor,
                std::optional<win::file_identity> made);

    std::filesystem::path file_;
    std::filesystem::path record_;
    // Open and locked while the run lives: a start leaves the record alone.
    win::file_descriptor descriptor_;
    // The temporary file as this run made it; none for a GeoPackage.
    std::optional<win::file_identity> made_;
};

// Puts right what runs no longer alive left: each GeoPackage they were
// writing rolled back to its last commit, each file geodatabase's edit
// settled, each temporary file removed.
// Returns what was done, and what was left and why, in words for the user.
std::vector<std::wstring> finish_interrupted_writes();

}  // namespace gdb
