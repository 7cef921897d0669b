/*
 * Opens or makes the folder behind a raster workspace. The paths given by callers pass through
 * folder_path first, so the checks, the error messages and the RasterWorkspace see the same
 * spelling. is_folder then decides, and creation adds a single level below a parent that must
 * exist.
 */
#include "platform/raster/raster_workspace_factory.h"

#include <algorithm>
#include <filesystem>

#include "platform/com/com_error.h"
#include "platform/raster/raster_text.h"
#include "platform/raster/raster_workspace.h"

namespace raster {

namespace {

namespace fs = std::filesystem;

// "\" separators are accepted on input; a trailing separator is dropped.
std::string folder_path(const std::wstring& path)
{
    std::string folder = to_utf8(path);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // "\data\dem\" has become "/data/dem/" and now loses its last separator; the size test keeps
    // the root "/" whole.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool is_folder(const std::string& folder)
{
    // A path that cannot be examined, for want of permission for instance, counts as no folder
    // instead of throwing.
    std::error_code ignored;
    return !folder.empty() && fs::is_directory(fs::path(folder), ignored);
}

}  // namespace

bool is_raster_workspace(const std::wstring& path)
{
    return is_folder(folder_path(path));
}

IRasterWorkspace2Ptr open_raster_workspace(const std::wstring& folder)
{
    const std::string path = folder_path(folder);
    if (!is_folder(path))
        _com_issue_errorex(STG_E_FILENOTFOUND,
                           L"The raster workspace " + quoted_path(path) + L" is not an existing folder");
    return com::make<RasterWorkspace>(path);
}

IRasterWorkspace2Ptr create_raster_workspace(const std::wstring& parent, const std::wstring& name)
{
    const std::string parent_path = folder_path(parent);
    if (!is_folder(parent_path))
        _com_issue_errorex(STG_E_FILENOTFOUND, L"The folder " + quoted_path(parent_path) + L" does not exist");
    // Only one plain name is accepted, so the new folder lies directly inside the parent.
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/\\") != std::wstring::npos)
        _com_issue_errorex(E_INVALIDARG, L"\"" + name + L"\" is not a folder name");
    const fs::path folder = fs::path(parent_path) / to_utf8(name);
    std::error_code error;
    // An existing folder is no error to create_directory and is simply opened; the second test
    // catches a name already taken by something else.
    fs::create_directory(folder, error);
    if (error || !is_folder(folder.string()))
        _com_issue_errorex(E_FAIL,
                           L"The raster workspace " + quoted_path(folder.string()) + L" cannot be created: " +
                               from_utf8(error ? error.message() : "a file of that name exists"));
    return com::make<RasterWorkspace>(folder.string());
}

}  // namespace raster
