#pragma once
// The batch runs of velkormap: the files they write (a document, a picture)
// are never one of the files they read and replace an existing file only
// when asked, and the layers that could not be opened are named.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"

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

// The data paths of the command line.
std::vector<InputSource> file_sources(const std::vector<std::wstring>& files);
// The sources of the layers of every map of the document, group members
// included.
std::vector<InputSource> layer_sources(IMxDocument* document);

// Why `output` may not be written; empty when it may. A map document may
// replace another when `document_output`.
std::wstring output_problem(const std::filesystem::path& output, const std::vector<InputSource>& inputs,
                            bool overwrite, bool document_output);

struct BrokenLayers {
    // One line a layer whose data could not be opened.
    std::vector<std::wstring> notes;
    // The map has layers and none of them can draw.
    bool nothing_drawable = false;
};
BrokenLayers broken_layers(IMap* map);

}  // namespace velkormap
