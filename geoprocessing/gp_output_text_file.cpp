#include "geoprocessing/gp_output_text_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "platform/com/text_encoding.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"
#include "res/string_ids.h"

namespace gputils {

GpOutputTextFile::GpOutputTextFile(const std::wstring& path) : target_(com::utf8_from_wide(path))
{
    if (target_.filename().empty())
        return;
    // An existing output the user may not write stays untouched.
    if (access(target_.c_str(), F_OK) == 0 && access(target_.c_str(), W_OK) != 0)
        return;
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    std::string hidden_name(1, '.');
    hidden_name.append(target_.filename().string()).append(".XXXXXX");
    std::string pattern = (folder / hidden_name).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        return;
    close(descriptor);
    partial_ = pattern;
    stream_.open(partial_, std::ios::binary | std::ios::trunc);
}

GpOutputTextFile::~GpOutputTextFile()
{
    if (partial_.empty())
        return;
    stream_.close();
    std::error_code error;
    std::filesystem::remove(partial_, error);
}

namespace {

bool sync_file(const std::filesystem::path& path)
{
    const win::file_descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

[[noreturn]] void raise_unwritten(const std::filesystem::path& target, int error)
{
    throw velkor::exception(L"The new '" + com::path_text(target.filename()) +
                            L"' could not be written to the disk: " + com::system_error_text(error) + L".");
}

}  // namespace

void GpOutputTextFile::keep()
{
    stream_.close();
    if (partial_.empty() || stream_.fail())
        throw velkor::exception(velkor::load_string(res::str::cannot_create_output_file));
    // mkstemp made the file for the owner only; a text output is for all
    // who may read the folder, as any new file.
    const mode_t mask = umask(0);
    umask(mask);
    std::error_code error;
    std::filesystem::permissions(partial_, static_cast<std::filesystem::perms>(0666 & ~mask), error);
    // The text lasts before the name points at it.
    if (!sync_file(partial_))
        raise_unwritten(target_, errno);
    const bool replaces = std::filesystem::exists(std::filesystem::symlink_status(target_, error));
    std::filesystem::rename(partial_, target_, error);
    if (error)
        throw velkor::exception(velkor::load_string(res::str::cannot_create_output_file));
    partial_.clear();
    if (win::sync_folder(target_.has_parent_path() ? target_.parent_path() : "."))
        return;
    const int sync_error = errno;
    // A new name that may not last is taken back; a replaced file is gone
    // already, and the failure says the new one may not last.
    if (!replaces)
        std::filesystem::remove(target_, error);
    raise_unwritten(target_, sync_error);
}

}  // namespace gputils
