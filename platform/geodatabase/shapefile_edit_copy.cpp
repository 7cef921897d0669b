#include "platform/geodatabase/shapefile_edit_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/com/path_text.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/shapefile_members.h"
#include "platform/geodatabase/utf8.h"
#include "platform/win/temp_files.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

std::wstring quoted(const fs::path& path)
{
    return L"'" + com::path_text(path) + L"'";
}

std::wstring system_text(int error)
{
    return from_utf8(std::strerror(error));
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false (errno set) when the close reports a failed write.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Copies `source` into the new empty file `target`, with `mode`, and syncs
// it; raises naming the target.
void write_synced(const fs::path& source, const fs::path& target, mode_t mode)
{
    const auto fail = [&](int error) {
        raise(E_FAIL, L"Cannot write " + quoted(target) + L": " + system_text(error) + L".");
    };
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        fail(errno);
    Descriptor out(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (out.get() < 0)
        fail(errno);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(errno);
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.get(), buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                fail(errno);
            done += put;
        }
    }
    if (::fchmod(out.get(), mode) != 0 || ::fsync(out.get()) != 0 || !out.close())
        fail(errno);
}

void sync_folder(const fs::path& folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

mode_t mode_of(const fs::path& file, mode_t fallback)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : fallback;
}

}  // namespace

ShapefileEditCopy::ShapefileEditCopy(fs::path folder) : folder_(std::move(folder))
{
    try {
        scratch_ = win::create_unique_folder(win::user_temp_directory(), L"velkor-edit-");
    } catch (const std::exception& error) {
        raise(E_FAIL,
              L"Cannot make a scratch folder for editing " + quoted(folder_) + L": " + from_utf8(error.what()) + L".");
    }
}

ShapefileEditCopy::~ShapefileEditCopy()
{
    for (auto& [name, copy] : copies_)
        if (copy.dataset)
            GDALClose(copy.dataset);
    std::error_code error;
    // Removal failing leaves only scratch files behind; nothing to report.
    fs::remove_all(scratch_, error);
}

ShapefileEditCopy::FileStamp ShapefileEditCopy::stamp_of(const fs::path& file)
{
    FileStamp stamp;
    stamp.path = file;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        stamp.size = static_cast<std::uintmax_t>(info.st_size);
        stamp.inode = static_cast<unsigned long long>(info.st_ino);
    }
    std::error_code error;
    stamp.written = fs::last_write_time(file, error);
    return stamp;
}

bool ShapefileEditCopy::has_copy(const std::string& layer_name) const
{
    return copies_.count(layer_name) > 0;
}

fs::path ShapefileEditCopy::files_folder(const std::string& layer_name) const
{
    return has_copy(layer_name) ? scratch_ : folder_;
}

OGRLayer& ShapefileEditCopy::copy_of(OGRLayer& original)
{
    const std::string name = original.GetName();
    if (auto it = copies_.find(name); it != copies_.end())
        return *it->second.dataset->GetLayer(0);
    {
        // Rows written before the session first reach the files.
        GdalErrorScope quiet;
        original.SyncToDisk();
    }
    Copy copy;
    copy.base_name = from_utf8(name);
    fs::path opened;
    for (const fs::path& member : shapefile_member_files(folder_, copy.base_name)) {
        const fs::path target = scratch_ / member.filename();
        std::error_code error;
        fs::copy_file(member, target, fs::copy_options::overwrite_existing, error);
        if (error)
            raise(E_FAIL, L"Cannot copy " + quoted(member) + L" for editing: " + from_utf8(error.message()) + L".");
        copy.originals.push_back(stamp_of(member));
        const std::wstring extension = to_upper_ascii(com::path_text(member.extension()));
        if (extension == L".SHP" || (opened.empty() && extension == L".DBF"))
            opened = target;
    }
    if (opened.empty())
        raise(E_FAIL, L"The files of '" + copy.base_name + L"' were not found in " + quoted(folder_) + L".");
    const char* drivers[] = {"ESRI Shapefile", nullptr};
    GdalErrorScope quiet;
    copy.dataset = static_cast<GDALDataset*>(
        GDALOpenEx(opened.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers, nullptr, nullptr));
    if (!copy.dataset || copy.dataset->GetLayerCount() != 1) {
        if (copy.dataset)
            GDALClose(copy.dataset);
        raise_gdal(E_FAIL, L"Cannot open the copy of '" + copy.base_name + L"' for editing");
    }
    OGRLayer& layer = *copy.dataset->GetLayer(0);
    copies_.emplace(name, std::move(copy));
    return layer;
}

void ShapefileEditCopy::check_originals_unchanged(const Copy& copy) const
{
    const std::vector<fs::path> now = shapefile_member_files(folder_, copy.base_name);
    bool same = now.size() == copy.originals.size();
    for (const FileStamp& before : copy.originals)
        same = same && stamp_of(before.path) == before;
    if (!same)
        raise(E_FAIL,
              L"'" + copy.base_name + L"' in " + quoted(folder_) +
                  L" was changed by another program while it was edited; the edits were not saved.");
}

void ShapefileEditCopy::save()
{
    struct Replacement {
        fs::path written;  // beside the original, under a temporary name
        fs::path target;
    };
    std::vector<Replacement> replacements;
    std::set<fs::path> kept;
    const auto remove_written = [&] {
        for (const Replacement& r : replacements) {
            std::error_code error;
            fs::remove(r.written, error);  // a temporary file of ours; the error at hand is the one to report
        }
    };
    try {
        for (auto& [name, copy] : copies_) {
            GdalErrorScope quiet;
            if (copy.dataset->GetLayer(0)->SyncToDisk() != OGRERR_NONE || CPLGetLastErrorType() >= CE_Failure)
                raise_gdal(E_FAIL, L"The edits of '" + copy.base_name + L"' could not be written");
        }
        for (const auto& [name, copy] : copies_)
            check_originals_unchanged(copy);
        for (const auto& [name, copy] : copies_) {
            for (const fs::path& file : shapefile_member_files(scratch_, copy.base_name)) {
                const fs::path target = folder_ / file.filename();
                fs::path written;
                try {
                    written = win::create_unique_file(folder_, L"vke");
                } catch (const std::exception& error) {
                    raise(E_FAIL, L"Cannot write into " + quoted(folder_) + L": " + from_utf8(error.what()) + L".");
                }
                replacements.push_back({written, target});
                write_synced(file, written, mode_of(target, 0644));
                kept.insert(target);
            }
        }
    } catch (...) {
        remove_written();
        throw;
    }
    // From here on the originals are replaced, one file at a time.
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        std::error_code error;
        fs::rename(replacements[i].written, replacements[i].target, error);
        if (error) {
            replacements.erase(replacements.begin(), replacements.begin() + static_cast<std::ptrdiff_t>(i));
            remove_written();
            raise(E_FAIL,
                  L"Cannot replace " + quoted(replacements.front().target) + L": " + from_utf8(error.message()) +
                      L"; the files before it were saved.");
        }
    }
    // Files the copy no longer has (an index the driver dropped as stale):
    // left behind, they would describe the old rows.
    std::wstring not_removed;
    for (const auto& [name, copy] : copies_)
        for (const FileStamp& original : copy.originals) {
            std::error_code error;
            if (!kept.count(original.path) && !fs::remove(original.path, error) && error)
                not_removed = quoted(original.path) + L": " + from_utf8(error.message());
        }
    sync_folder(folder_);
    if (!not_removed.empty())
        raise(E_FAIL, L"The edits were saved, but the outdated file " + not_removed + L" could not be removed.");
}

}  // namespace gdb
