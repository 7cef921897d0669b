#pragma once
// Which local files may be handed to the desktop's default application: the
// desktop decides by a file's type, and for some types it runs the file
// rather than showing it.
#include <filesystem>
#include <optional>
#include <string>

namespace velkor {

// The file `path` names, with its links resolved, when it is a document the
// desktop shows: an absolute path to a regular, non-executable file whose
// type by name is a known document type, whose content agrees with that type,
// and whose content is no program, script or desktop entry. Empty otherwise.
std::optional<std::filesystem::path> openable_document(const std::wstring& path);

}  // namespace velkor
