#pragma once
// The text of a replacement's record: "key=value" lines closed by the line
// "end", so that a record cut short is told from a whole one.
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

// What a record says: where the replacement runs, who runs it, its names
// and how far it got.
struct ReplacementState {
    // writing: the new dataset is written under `unfinished`. swapping: the
    // old one is set aside as `aside` (when there is one) and the new one
    // takes the name. standing: the new one has the name.
    enum class Stage { writing, swapping, standing };
    WorkspaceKind kind = WorkspaceKind::ShapefileFolder;
    std::filesystem::path workspace;
    std::string host;
    long process = 0;
    std::wstring name;
    std::wstring unfinished;
    std::wstring aside;
    // Shapefile folders: the files of the new shapefile, and those of the
    // old one as they were before it was set aside.
    std::vector<RecordedFile> made;
    std::vector<RecordedFile> old;
    Stage stage = Stage::writing;
};

std::string record_text(const ReplacementState& pending);

// Nothing when the text is cut short or malformed, or names a dataset other
// than the one replaced and those its run names after it.
std::optional<ReplacementState> parse_record(std::string_view text);

}  // namespace gdb
