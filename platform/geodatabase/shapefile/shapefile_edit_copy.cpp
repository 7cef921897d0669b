#include "platform/geodatabase/shapefile/shapefile_edit_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>
#include <system_error>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/folder_save_lock.h"
#include "platform/geodatabase/safety/shapefile_run_lock.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_packing.h"
#include "platform/geodatabase/safety/shapefile_save_record.h"
#include "platform/geodatabase/utf8.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"
#include "platform/win/synced_copy.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Copies `source` into the new empty file `target`, with `mode`, and syncs
// it; raises naming the target.
void write_synced(const fs::path& source, const fs::path& target, mode_t mode)
{
    const auto fail = [&](int error) {
        raise(E_FAIL, L"Cannot write " + com::quoted_path(target) + L": " + system_error_text(error) + L".");
    };
    win::file_descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        fail(errno);
    win::file_descriptor out(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (out.get() < 0)
        fail(errno);
    if (::fchmod(out.get(), mode) != 0)
        fail(errno);
    if (const int error = win::copy_synced(in.get(), out.get()); error != 0)
        fail(error);
    if (::close(out.release()) != 0)
        fail(errno);
}

std::wstring joined_lines(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += (text.empty() ? L"" : L"\n") + line;
    return text;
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
        scratch_ = std::make_unique<EditScratch>();
    } catch (const std::exception& error) {
        raise(E_FAIL,
              L"Cannot make a scratch folder for editing " + com::quoted_path(folder_) + L": " + from_utf8(error.what()) + L".");
    }
}

ShapefileEditCopy::~ShapefileEditCopy()
{
    for (auto& [name, copy] : copies_)
        if (copy.dataset)
            GDALClose(copy.dataset);
}

ShapefileEditCopy::FileStamp ShapefileEditCopy::stamp_of(const fs::path& file)
{
    return FileStamp{file, win::regular_file_identity(file)};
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
    return has_copy(layer_name) ? scratch_folder() : folder_;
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
    // Not while a run of ours writes it; and a run that begins once this
    // lets go finds it noted as edited.
    const std::unique_ptr<FileLock> turn = lock_shapefile(folder_, copy.base_name, std::chrono::milliseconds(0));
    // Another session's edits of it could not both be saved: the second
    // save would be refused.
    if (edited_in_live_session(folder_, copy.base_name))
        raise(E_FAIL, L"'" + copy.base_name + L"' in " + com::quoted_path(folder_) +
                          L" is being edited in another edit session; save or discard the edits there first.");
    fs::path opened;
    for (const fs::path& member : shapefile_member_files(folder_, copy.base_name)) {
        const fs::path target = scratch_folder() / member.filename();
        // Stamped first: a change while it is copied shows at once, and
        // one after it at the save.
        const FileStamp before = stamp_of(member);
        std::error_code error;
        fs::copy_file(member, target, fs::copy_options::overwrite_existing, error);
        if (error)
            raise(E_FAIL, L"Cannot copy " + com::quoted_path(member) + L" for editing: " + from_utf8(error.message()) + L".");
        if (stamp_of(member) != before)
            raise(E_FAIL, com::quoted_path(member) + L" was being changed by another program while it was copied for "
                                           L"editing; try again once it is written.");
        copy.originals.push_back(before);
        const std::wstring extension = to_upper_ascii(com::path_text(member.extension()));
        if (extension == L".SHP" || (opened.empty() && extension == L".DBF"))
            opened = target;
    }
    if (opened.empty())
        raise(E_FAIL, L"The files of '" + copy.base_name + L"' were not found in " + com::quoted_path(folder_) + L".");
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
    // Other programs' tools leave it alone until the session ends.
    try {
        scratch_->note_original(folder_, copy.base_name);
    } catch (const std::system_error& error) {
        GDALClose(copy.dataset);
        raise(E_FAIL, L"Cannot edit '" + copy.base_name + L"': " + from_utf8(error.what()) + L".");
    }
    copies_.emplace(name, std::move(copy));
    return layer;
}

void ShapefileEditCopy::check_originals_unchanged() const
{
    for (const auto& [name, copy] : copies_) {
        const std::vector<fs::path> now = shapefile_member_files(folder_, copy.base_name);
        bool same = now.size() == copy.originals.size();
        for (const FileStamp& before : copy.originals)
            same = same && stamp_of(before.path) == before;
        if (!same)
            raise(E_FAIL,
                  L"'" + copy.base_name + L"' in " + com::quoted_path(folder_) +
                      L" was changed by another program while it was edited; the edits were not saved.");
    }
}

void ShapefileEditCopy::save()
{
    // Nothing written, nothing to put in place.
    if (copies_.empty())
        return;
    for (auto& [name, copy] : copies_) {
        GdalErrorScope quiet;
        OGRLayer& layer = *copy.dataset->GetLayer(0);
        pack_deleted_records(*copy.dataset, layer.GetName());
        if (CPLGetLastErrorType() >= CE_Failure || layer.SyncToDisk() != OGRERR_NONE ||
            CPLGetLastErrorType() >= CE_Failure)
            raise_gdal(E_FAIL, L"The edits of '" + copy.base_name + L"' could not be written");
    }
    // Another session's save of the folder ends before this one checks.
    const FileLock lock = lock_folder_for_saving(folder_);
    check_originals_unchanged();
    ShapefileSave plan;
    plan.folder = folder_;
    std::vector<fs::path> sources;
    for (const auto& [name, copy] : copies_) {
        std::vector<fs::path> files = shapefile_member_files(scratch_folder(), copy.base_name);
        // Saving a copy whose files are gone would remove the originals.
        if (files.empty())
            raise(E_FAIL,
                  L"The edit session's copy of '" + copy.base_name + L"' in " + com::quoted_path(scratch_folder()) +
                      L" is gone; the edits were not saved.");
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            plan.files.push_back(
                {file.filename().native(), win::regular_file_identity(folder_ / file.filename()), std::nullopt});
            sources.push_back(file);
        }
    }
    // Files the copies no longer have (an index the driver dropped as
    // stale): left behind, they would describe the old rows.
    for (const auto& [name, copy] : copies_)
        for (const FileStamp& original : copy.originals) {
            const std::string file = original.path.filename().native();
            const bool saved = std::any_of(plan.files.begin(), plan.files.end(),
                                           [&](const SavedFile& f) { return f.name == file; });
            if (const auto id = win::regular_file_identity(original.path); id && !saved)
                plan.outdated.push_back({file, *id});
        }
    ShapefileSaveRecord record(std::move(plan));
    write_new_files(record, sources);
    replace_originals(record);
    saved_ = true;
    std::vector<std::wstring> left;
    const bool settled = record.settle(left);
    // The saved files are the originals of whatever the session saves next.
    for (auto& [name, copy] : copies_) {
        copy.originals.clear();
        for (const fs::path& member : shapefile_member_files(folder_, copy.base_name))
            copy.originals.push_back(stamp_of(member));
    }
    // The save stands whatever is left of the data before it: those files
    // are named, and the record stays for the next start to remove them.
    if (!settled)
        std::cerr << to_utf8(L"The edits were saved, but not every file of the data before them could be removed; "
                             L"the next start removes them:\n" +
                             joined_lines(left))
                  << std::endl;
}

// Each new file is made empty first and recorded, so that a kill while it
// is written leaves nothing the next start does not know of.
void ShapefileEditCopy::write_new_files(ShapefileSaveRecord& record, const std::vector<fs::path>& sources)
{
    ShapefileSave& save = record.save();
    try {
        for (std::size_t i = 0; i < save.files.size(); ++i) {
            const fs::path written = save.written_path(i);
            win::file_descriptor fd(::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (fd.get() < 0)
                raise(E_FAIL, L"Cannot write into " + com::quoted_path(folder_) + L": " + system_error_text(errno) + L".");
            save.files[i].after = win::regular_file_identity(written);
        }
        record.update();
        for (std::size_t i = 0; i < save.files.size(); ++i)
            write_synced(sources[i], save.written_path(i), mode_of(folder_ / save.files[i].name, 0644));
        // As written: a start that takes the save back leaves a new file
        // that was changed after it had the name.
        for (std::size_t i = 0; i < save.files.size(); ++i)
            if (const auto written = win::regular_file_identity(save.written_path(i)))
                save.files[i].after = written;
        record.update();
    } catch (...) {
        std::vector<std::wstring> ignored;  // only files of this save; the error at hand is the one to report
        record.settle(ignored);
        throw;
    }
}

// Each original is swapped with its new file in one step where the file
// system can (readers always find a file under the name), else moved aside
// first. Either way it stays whole under a name the record knows until the
// save stands, so that a failure here, or the next start after a kill, can
// put all of them back.
void ShapefileEditCopy::replace_originals(ShapefileSaveRecord& record)
{
    const ShapefileSave& save = record.save();
    // Checked again last: another program may have written meanwhile.
    try {
        check_originals_unchanged();
    } catch (...) {
        std::vector<std::wstring> ignored;  // only files of this save; the change is what to report
        record.settle(ignored);
        throw;
    }
    std::wstring failure;
    for (std::size_t i = 0; i < save.files.size() && failure.empty(); ++i)
        if (const int error = replace_one(save, i); error != 0)
            failure =
                L"Cannot replace " + com::quoted_path(folder_ / save.files[i].name) + L": " + system_error_text(error) + L".";
    // The save stands only once every new name lasts.
    if (failure.empty() && !win::sync_folder(folder_))
        failure = L"Cannot save the edits in " + com::quoted_path(folder_) +
            L": the system could not write the new names to the disk: " + system_error_text(errno) + L".";
    if (failure.empty()) {
        try {
            record.stand();
            return;
        } catch (const _com_error& error) {
            failure = error.Description();
        }
    }
    std::vector<std::wstring> left;
    if (record.settle(left))
        raise(E_FAIL,
              failure + L" Every file was put back as it was before the save; the edits are still in the edit "
                        L"session.");
    raise(E_FAIL, failure + L" These files could not be put back as they were:\n" + joined_lines(left) +
                      L"\nThe next start of the program puts them back.");
}

// 0, or the error after which the record still tells where each file is.
int ShapefileEditCopy::replace_one(const ShapefileSave& save, std::size_t index)
{
    const auto unsupported = [](int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; };
    const fs::path target = save.folder / save.files[index].name;
    const fs::path written = save.written_path(index);
    std::error_code error;
    if (!save.files[index].before)
        return win::rename_no_replace(written, target, error) ? 0 : error.value();
    if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
        return 0;
    if (!unsupported(errno))
        return errno;
    // A file system without swaps (a network share): the original moves
    // onto the name the record gave it, then the new file into its place.
    if (!win::rename_no_replace(target, save.aside_path(index), error))
        return error.value();
    return ::rename(written.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace gdb
