#pragma once
// Map document files (".mxd") and layer files (".lyr") in our own text
// format (docs/map-document-format.md, docs/layer-file-format.md). Data
// source paths are stored relative to the file's folder, so a folder moved
// together with its data still opens. Writing goes to a new file that
// replaces the old one only once it is complete; reading builds everything
// anew and changes nothing when it fails.
#include <filesystem>

#include "platform/carto/document_contents.h"
#include "platform/carto/ilayer.h"

namespace carto {

// The format versions this program writes and reads (and all older ones).
inline constexpr int map_document_format_version = 1;
inline constexpr int layer_file_format_version = 1;

// Raises _com_error: STG_E_FILENOTFOUND for a missing file, STG_E_ACCESSDENIED
// or E_FAIL when it cannot be read or written, E_FAIL naming the fault for a
// damaged file and for a file of a newer format version.
void write_map_document(const std::filesystem::path& path, const DocumentContents& contents);
DocumentContents read_map_document(const std::filesystem::path& path);

void write_layer_file(const std::filesystem::path& path, ILayer* layer);
// The layer, and the notes about data sources it could not open.
ILayerPtr read_layer_file(const std::filesystem::path& path, std::vector<std::wstring>* notes = nullptr);

}  // namespace carto
