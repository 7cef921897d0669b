/*
 * Adds a file system to GDAL under a name prefix of its own and forwards each operation to GDAL's
 * local handler, after turning the name back into a local path. Opening refuses special files and
 * listing drops them; the other operations only translate names. regular_files_view installs the
 * handler on its first call and builds the prefixed name, so GDAL can use such names only after
 * that call. Without the handler macro it returns the plain folder name and nothing is filtered.
 */
#include "platform/geodatabase/shapefile/regular_files_view.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <string_view>

#ifdef VELKOR_HAVE_GDAL_FILESYSTEM_HANDLER
#include <cpl_string.h>
#include <cpl_vsi_virtual.h>
#endif

#include "platform/win/file_operations.h"

namespace gdb {
#ifdef VELKOR_HAVE_GDAL_FILESYSTEM_HANDLER
namespace {

constexpr char view_prefix[] = "/vsivelkor_regular/";

// The local path behind a name of the view.
std::optional<std::string> local_path(const char* name)
{
    // A null name becomes empty text, which lacks the prefix and so gives nothing.
    const std::string_view text = name ? name : "";
    const std::string_view prefix = view_prefix;
    if (text.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    // The prefix ends with the slash that starts the local path, so it is put back:
    // "/vsivelkor_regular/data/maps" becomes "/data/maps".
    std::string path = "/";
    path.append(text.substr(prefix.size()));
    return path;
}

bool special(const std::string& path)
{
    return win::is_special_file(std::filesystem::path(path));
}

// Passes everything to the local file system but never opens a special
// file, and leaves special files out of listings.
class RegularFilesHandler final : public VSIFilesystemHandler {
public:
    VSIVirtualHandle* Open(const char* name, const char* access, bool set_error, CSLConstList options) override
    {
        const auto path = local_path(name);
        // Tested before the local open, because that open is what could wait. errno tells a
        // special file (EINVAL) from a name outside the view (ENOENT).
        if (!path || special(*path)) {
            errno = path ? EINVAL : ENOENT;
            if (set_error)
                VSIError(VSIE_FileError, "%s is not a regular file", path ? path->c_str() : name);
            return nullptr;
        }
        return local().Open(path->c_str(), access, set_error, options);
    }

    int Stat(const char* name, VSIStatBufL* info, int flags) override
    {
        const auto path = local_path(name);
        return path ? local().Stat(path->c_str(), info, flags) : fail();
    }

    int Unlink(const char* name) override
    {
        const auto path = local_path(name);
        return path ? local().Unlink(path->c_str()) : fail();
    }

    int Rename(const char* from, const char* to) override
    {
        const auto old_path = local_path(from);
        const auto new_path = local_path(to);
        return old_path && new_path ? local().Rename(old_path->c_str(), new_path->c_str()) : fail();
    }

    int Mkdir(const char* name, long mode) override
    {
        const auto path = local_path(name);
        return path ? local().Mkdir(path->c_str(), mode) : fail();
    }

    int Rmdir(const char* name) override
    {
        const auto path = local_path(name);
        return path ? local().Rmdir(path->c_str()) : fail();
    }

    char** ReadDirEx(const char* name, int most) override
    {
        const auto path = local_path(name);
        if (!path)
            return nullptr;
        CPLStringList kept;
        // `most` limits the local listing before special files are dropped, so fewer names may
        // come back. The list belongs to this method, which frees it once the kept names are
        // copied; a null list passes through the loop and the free unharmed.
        char** entries = local().ReadDirEx(path->c_str(), most);
        for (char** entry = entries; entry && *entry; ++entry)
            if (!special(*path + "/" + *entry))
                kept.AddString(*entry);
        CSLDestroy(entries);
        return kept.StealList();
    }

    int IsCaseSensitive(const char* name) override
    {
        const auto path = local_path(name);
        // A name outside the view goes to the local handler as it is, since this call has no
        // failure result to give.
        return local().IsCaseSensitive(path ? path->c_str() : name);
    }

    GIntBig GetDiskFreeSpace(const char* name) override
    {
        const auto path = local_path(name);
        return path ? local().GetDiskFreeSpace(path->c_str()) : -1;
    }

    int SupportsSparseFiles(const char* name) override
    {
        const auto path = local_path(name);
        return path ? local().SupportsSparseFiles(path->c_str()) : FALSE;
    }

private:
    // The handler GDAL uses for plain paths; looked up at each call, not kept.
    static VSIFilesystemHandler& local() { return *VSIFileManager::GetHandler("/"); }

    static int fail()
    {
        errno = ENOENT;
        return -1;
    }
};

}  // namespace

std::string regular_files_view(const std::filesystem::path& folder)
{
    // Installed once per process, even when several threads make the first call together.
    static std::once_flag installed;
    // GDAL's file manager owns its handlers until it is cleaned up.
    std::call_once(installed, [] { VSIFileManager::InstallHandler(view_prefix, new RegularFilesHandler()); });
    // Leading slashes are cut because the prefix already ends with one: "/data//maps" gives
    // "/vsivelkor_regular/data/maps", and the root folder gives the prefix alone.
    const std::string text = folder.lexically_normal().string();
    const std::size_t start = text.find_first_not_of('/');
    return view_prefix + (start == std::string::npos ? std::string() : text.substr(start));
}
#else
// GDAL's handler interface is not the one above: the folder as it is.
std::string regular_files_view(const std::filesystem::path& folder)
{
    return folder.lexically_normal().string();
}
#endif

}  // namespace gdb
