#pragma once
// Paths of data kept relative to the file that names them (a map document,
// a layer file), with the absolute path as a fall-back.
#include <filesystem>
#include <string>

#include "platform/carto/ipersist_properties.h"

namespace carto {

// The path relative to the context's base folder ("/" separators); the
// absolute path when there is no base folder.
std::wstring stored_path(const std::filesystem::path& absolute, const PersistContext& context);

// The stored path resolved against the base folder when something is there;
// else the absolute path when something is there; else the resolved one.
std::wstring resolved_path(const std::wstring& stored, const std::wstring& absolute, const PersistContext& context);

}  // namespace carto
