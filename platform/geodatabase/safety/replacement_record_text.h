#pragma once
// The text of a replacement's record: "key=value" lines closed by the line
// "end", so that a record cut short is told from a whole one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geodatabase/workspace_kind.h"
#include "platform/win/file_identity.h"

namespace gdb {

// A file of a shapefile that the run made or set aside: its extension
// (".shp", ".shp.xml") and what tells it from any other file.
struct RecordedFile {
    std::wstring extension;
    win::file_identity identity;
};

// A GeoPackage table or a geodatabase class as the run found it: what a
// start checks before it deletes or renames a table of that name.
struct RecordedTable {
    // A GeoPackage table's root page in the file; 0 in a geodatabase.
    std::int64_t page = 0;
    // A geodatabase class's table file; all 0 in a GeoPackage.
    win::file_identity file;
    // The rows of an old dataset set aside; -1 for a new one, whose rows
    // change after it is recorded.
    std::int64_t rows = -1;
    // An old geodatabase class's table file, its checksum: the copy that
    // an interrupted delete's rollback puts back is another file holding
    // the same. 0: not recorded.
    std::uint64_t content = 0;
};

// What a record says: where the replacement runs, who runs it, its names
// and how far it got.
struct ReplacementState {
    // writing: the new dataset is written under `unfinished`. swapping: the
    // old one is set aside as `aside` (when there is one) and the new one
    // takes the name. standing: the new one has the name. finished: the run
    // ended, or undid all it did: nothing is left to a start.
    enum class Stage { writing, swapping, standing, finished };
    WorkspaceKind kind = WorkspaceKind::ShapefileFolder;
    std::filesystem::path workspace;
    std::string host;
    long process = 0;
    // The random id that `unfinished` and `aside` carry (run_id.h).
    std::string run;
    std::wstring name;
    std::wstring unfinished;
    std::wstring aside;
    // Shapefile folders: the files of the new shapefile, and those of the
    // old one as they were before it was set aside.
    std::vector<RecordedFile> made;
    std::vector<RecordedFile> old;
    // Other workspaces: the new dataset, and the old one before it was set
    // aside.
    std::optional<RecordedTable> made_table;
    std::optional<RecordedTable> old_table;
    Stage stage = Stage::writing;
    // `made` (shapefile folders: with the new files closed) or `made_table`
    // (file geodatabases: with its content) was last noted as the new
    // dataset takes the name and stays: one that differs from it was
    // changed by someone else.
    bool made_final = false;
};

std::string record_text(const ReplacementState& pending);

// Nothing when the text is cut short or malformed, or names a dataset other
// than the one replaced and those that carry its run id.
std::optional<ReplacementState> parse_record(std::string_view text);

}  // namespace gdb
