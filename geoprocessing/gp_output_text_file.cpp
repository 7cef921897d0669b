#include "geoprocessing/gp_output_text_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/com/text_encoding.h"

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

bool GpOutputTextFile::keep()
{
    stream_.close();
    if (partial_.empty() || stream_.fail())
        return false;
    // mkstemp made the file for the owner only; a text output is for all
    // who may read the folder, as any new file.
    const mode_t mask = umask(0);
    umask(mask);
    std::error_code error;
    std::filesystem::permissions(partial_, static_cast<std::filesystem::perms>(0666 & ~mask), error);
    std::filesystem::rename(partial_, target_, error);
    if (error)
        return false;
    partial_.clear();
    return true;
}

}  // namespace gputils
