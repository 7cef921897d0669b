#pragma once
// The GDAL dataset behind a workspace on disk, opened through the driver of
// its kind, as a workspace object opens it and opens it again.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/geodatabase/workspace_kind.h"

class GDALDataset;

namespace gdb {

// The GDAL driver of the kind; null for a raster folder.
const char* workspace_driver_name(WorkspaceKind kind);

// A data file of the folder that is a FIFO or device: the driver opens
// every shapefile of a folder, and a geodatabase's tables, as it goes, and
// such a file would stop it for ever. A shapefile folder is then read
// without them; a geodatabase is refused.
std::optional<std::filesystem::path> special_data_file(WorkspaceKind kind, const std::filesystem::path& folder);

// Whether a driver's message says that another program holds the file.
bool mentions_lock(const std::string& text);

// Opened for update where it can be, else read-only; `read_only` tries
// read-only first. `hide_special_files` reads the folder without the files
// special_data_file finds. Null when it cannot be opened.
GDALDataset* open_dataset_of(WorkspaceKind kind, const std::filesystem::path& path, bool hide_special_files,
                             bool read_only = false);

// The GDAL dataset of the workspace at the path, opened as a workspace
// object opens it; null when it cannot be.
GDALDataset* open_workspace_dataset(WorkspaceKind kind, const std::filesystem::path& path);
// The same, opened read-only; null when it cannot be.
GDALDataset* open_read_only_dataset(WorkspaceKind kind, const std::filesystem::path& path);

}  // namespace gdb
