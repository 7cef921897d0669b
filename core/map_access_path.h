#pragma once
// Matching layers and tables to a data-source path by the place on disk the
// paths name. The detail namespace is internal to the map access functions.
#include <filesystem>
#include <string>

#include "platform/com/unknown.h"

namespace utils::detail {

// The path with "/" for "\", made absolute and canonical as far as it
// exists; empty for an empty path.
std::filesystem::path canonical_data_path(const std::wstring& path);

// True for a layer or stand-alone table whose data source is at the path.
class data_source_at {
public:
    explicit data_source_at(const std::wstring& path) : wanted_(canonical_data_path(path)) {}
    bool operator()(IUnknown* layer_or_table) const;

private:
    std::filesystem::path wanted_;
};

}  // namespace utils::detail

namespace utils {

// The same dataset: the same place on disk, whatever link or "." leads
// there; letter case counts in file names and not in the names of tables in
// a GeoPackage or file geodatabase. False when either path is empty.
bool same_data_path(const std::wstring& first, const std::wstring& second);

}  // namespace utils
