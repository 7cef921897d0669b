#include "platform/geodatabase/shapefile_edit_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/com/path_text.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/shapefile_members.h"
#include "platform/geodatabase/shapefile_packing.h"
#include "platform/geodatabase/utf8.h"
#include "platform/win/file_operations.h"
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

bool ShapefileEditCopy::holds(const std::wstring& base_name) const
{
    return std::any_of(copies_.begin(), copies_.end(),
                       [&](const auto& entry) { return iequals(entry.second.base_name, base_name); });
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
    // Row ids stay put for the session; deleted records are packed out at save.
    copy.dataset = static_cast<GDALDataset*>(
        GDALOpenEx(opened.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers, keep_deleted_records_options(), nullptr));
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
            OGRLayer& layer = *copy.dataset->GetLayer(0);
            pack_deleted_records(*copy.dataset, layer.GetName());
            if (CPLGetLastErrorType() >= CE_Failure || layer.SyncToDisk() != OGRERR_NONE ||
                CPLGetLastErrorType() >= CE_Failure)
                raise_gdal(E_FAIL, L"The edits of '" + copy.base_name + L"' could not be written");
        }
        for (const auto& [name, copy] : copies_)
            check_originals_unchanged(copy);
        for (const auto& [name, copy] : copies_) {
            std::vector<fs::path> files = shapefile_member_files(scratch_, copy.base_name);
            // Saving a copy whose files are gone would remove the originals.
            if (files.empty())
                raise(E_FAIL,
                      L"The edit session's copy of '" + copy.base_name + L"' in " + quoted(scratch_) +
                          L" is gone; the edits were not saved.");
            // One order every time: a failure always leaves the same files behind it.
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                const fs::path target = folder_ / file.filename();
                fs::path written;
                try {
                    written = win::create_unique_file(folder_, L"vke");
                } catch (const std::exception& error) {
                    raise(E_FAIL, L"Cannot write into " + quoted(folder_) + L": " + from_utf8(error.what()) + L".");
                }
                replacements.push_back({written, target, {}, false});
                write_synced(file, written, mode_of(target, 0644));
                kept.insert(target);
            }
        }
    } catch (...) {
        remove_written();
        throw;
    }
    replace_originals(replacements);
    saved_ = true;
    // Files the copy no longer has (an index the driver dropped as stale):
    // left behind, they would describe the old rows.
    std::wstring not_removed;
    for (const auto& [name, copy] : copies_)
        for (const FileStamp& original : copy.originals) {
            std::error_code error;
            if (!kept.count(original.path) && !fs::remove(original.path, error) && error)
                not_removed = quoted(original.path) + L": " + from_utf8(error.message());
        }
    win::sync_folder(folder_);
    // The saved files are the originals of whatever the session saves next.
    for (auto& [name, copy] : copies_) {
        copy.originals.clear();
        for (const fs::path& member : shapefile_member_files(folder_, copy.base_name))
            copy.originals.push_back(stamp_of(member));
    }
    if (!not_removed.empty())
        raise(E_FAIL, L"The edits were saved, but the outdated file " + not_removed + L" could not be removed.");
}

// Each original is swapped with its new file in one step where the file
// system can (readers always find a file under the name), else moved aside
// first. Either way it stays whole under a temporary name until every file
// is in place, so that a failure can put all of them back.
void ShapefileEditCopy::replace_originals(std::vector<Replacement>& replacements)
{
    std::size_t done = 0;
    int failure = 0;
    for (; done < replacements.size() && failure == 0; ++done)
        failure = replace_one(replacements[done]);
    const auto remove_temporaries = [&] {
        for (const Replacement& r : replacements) {
            std::error_code error;
            if (!r.written.empty())
                fs::remove(r.written, error);  // a new file not put in place
            if (!r.original.empty() && !r.stranded)
                fs::remove(r.original, error);  // the data before the save, no longer needed
        }
    };
    if (failure == 0) {
        remove_temporaries();
        return;
    }
    const Replacement& failed = replacements[done - 1];
    // Put back in reverse order; what cannot be put back is named below.
    std::wstring not_put_back;
    for (std::size_t i = done - 1; i-- > 0;) {
        Replacement& r = replacements[i];
        const bool back =
            r.original.empty() ? ::unlink(r.target.c_str()) == 0 : ::rename(r.original.c_str(), r.target.c_str()) == 0;
        if (back)
            continue;
        r.stranded = true;
        not_put_back += L"\n" + quoted(r.target) + L" holds the saved edits" +
            (r.original.empty() ? L"" : L"; the data before them is in " + quoted(r.original));
    }
    if (failed.stranded)
        not_put_back +=
            L"\n" + quoted(failed.target) + L" is missing; its data before the save is in " + quoted(failed.original);
    remove_temporaries();
    win::sync_folder(folder_);
    const std::wstring text = L"Cannot replace " + quoted(failed.target) + L": " + system_text(failure) + L".";
    if (not_put_back.empty())
        raise(E_FAIL,
              text +
                  L" Every file was put back as it was before the save; the edits are still in the edit "
                  L"session.");
    raise(E_FAIL,
          text + L" These files could not be put back as they were:" + not_put_back +
              L"\nEvery other file holds the data before the save.");
}

// 0, or the error after which the target is as it was (unless `stranded`).
int ShapefileEditCopy::replace_one(Replacement& r)
{
    const auto unsupported = [](int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; };
    struct stat info {};
    if (::lstat(r.target.c_str(), &info) != 0) {
        if (::renameat2(AT_FDCWD, r.written.c_str(), AT_FDCWD, r.target.c_str(), RENAME_NOREPLACE) != 0 &&
            (!unsupported(errno) || ::rename(r.written.c_str(), r.target.c_str()) != 0))
            return errno;
        r.written.clear();
        return 0;
    }
    if (::renameat2(AT_FDCWD, r.written.c_str(), AT_FDCWD, r.target.c_str(), RENAME_EXCHANGE) == 0) {
        r.original = r.written;
        r.written.clear();
        return 0;
    }
    if (!unsupported(errno))
        return errno;
    // A file system without swaps (a network share): the original moves
    // onto a temporary name of ours, then the new file into its place.
    try {
        r.original = win::create_unique_file(folder_, L"vko");
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    if (::rename(r.target.c_str(), r.original.c_str()) != 0)
        return errno;  // the empty temporary file goes with the others
    if (::rename(r.written.c_str(), r.target.c_str()) != 0) {
        const int error = errno;
        r.stranded = ::rename(r.original.c_str(), r.target.c_str()) != 0;
        return error;
    }
    r.written.clear();
    return 0;
}

}  // namespace gdb
