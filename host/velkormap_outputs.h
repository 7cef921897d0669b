#pragma once
// The files velkormap writes in a batch run (a document, a picture) are never
// one of the files it reads, and replace an existing file only when asked.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/carto/imap.h"

namespace velkormap {

// Where a run reads from: a data path as given on the command line
// ("x.shp", "folder.gdb/name", "file.gpkg/name"), a document, or a
// workspace and dataset name of a layer.
struct InputSource {
    std::filesystem::path path;
    // The dataset inside a folder workspace (a shapefile's base name); empty
    // when `path` names the file or folder itself.
    std::wstring dataset;
};

// The sources of the map's layers, group members included.
std::vector<InputSource> layer_sources(IMap* map);

// Why `output` may not be written; empty when it may.
std::wstring output_problem(const std::filesystem::path& output, const std::vector<InputSource>& inputs,
                            bool overwrite);

}  // namespace velkormap
