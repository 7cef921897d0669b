#pragma once
// Small conversions the tool dialogs share with the commands.
#include <string>

#include "platform/geodatabase/field.h"

namespace utils {

// The display name of a field type: "Short", "Integer", ..., "Unknown".
std::wstring to_wstring(esriFieldType type);

// The directory part of `path` up to and including its last separator (one
// at the very end does not count, nor the second of a network path's two);
// "" when there is none. `file` (when given) receives the rest, or the
// whole path when there is no directory part.
std::wstring split_path(const std::wstring& path, std::wstring* file = nullptr);

}  // namespace utils
