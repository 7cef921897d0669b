#pragma once
// A file dialog for one file outside the catalog's datasets (KML and KMZ
// files), from the catalog library loaded on first use.
#include <optional>
#include <string>

namespace velkor {

struct file_request {
    bool save = false;
    std::wstring title;
    std::wstring filter;  // "Google Earth (*.kml)"
    std::wstring default_suffix;  // "kml"
    std::wstring start;
};

// The chosen file; nothing when the user cancelled. Throws
// std::runtime_error when the catalog library cannot be loaded.
std::optional<std::wstring> catalog_choose_file(const file_request& request);

}  // namespace velkor
