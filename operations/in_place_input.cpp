#include "operations/in_place_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <cwctype>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/output_dataset_replace.h"
#include "core/exception.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "operations/layer_table_swap.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/safety/shapefile_run_lock.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "platform/geodatabase/shapefile/opened_file.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_read_back.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/synced_copy.h"
#include "res/string_ids.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void raise_copy_failure(const fs::path& from, int error)
{
    _com_issue_errorex(E_FAIL, L"Cannot copy '" + com::path_text(from) + L"' to change it: " +
                                   com::system_error_text(error) + L".");
}

// `from` byte for byte as the new file `to`, with its permissions, synced;
// `to` is added to `made` once it exists.
void copy_member(const fs::path& from, const fs::path& to, std::vector<fs::path>& made)
{
    win::file_descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat status {};
    if (source.get() < 0 || ::fstat(source.get(), &status) != 0)
        raise_copy_failure(from, errno);
    win::file_descriptor target(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, status.st_mode & 07777));
    if (target.get() < 0)
        raise_copy_failure(from, errno);
    made.push_back(to);
    if (const int error = win::copy_synced(source.get(), target.get()); error != 0)
        raise_copy_failure(from, error);
    if (::close(target.release()) != 0)
        raise_copy_failure(from, errno);
}

// The files a rename of the shapefile moves; others (its .shp.xml) keep
// their name and stay with the one that takes it.
bool moves_with_rename(const std::wstring& extension)
{
    static const std::set<std::wstring> moved{L".shp", L".shx", L".dbf", L".sbn", L".sbx",
                                              L".prj", L".qix", L".cpg", L".qpj"};
    std::wstring lower = extension;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    return moved.contains(lower);
}

// The files of the shapefile `name` in `folder` under the name `copy`. A
// copy cut short (a full disk) removes the files it made.
void copy_shapefile(const fs::path& folder, const std::wstring& name, const std::wstring& copy)
{
    std::vector<fs::path> made;
    try {
        for (const fs::path& member : gdb::shapefile_own_files(folder, name)) {
            const std::wstring extension = member.filename().wstring().substr(name.size());
            if (!moves_with_rename(extension))
                continue;
            copy_member(member, folder / (copy + extension), made);
        }
    } catch (...) {
        for (const fs::path& file : made)
            ::unlink(file.c_str());
        throw;
    }
}

bool is_staged(const ConverterInput& input)
{
    const IDatasetPtr dataset(input.table());
    const IWorkspacePtr workspace = dataset ? dataset->Workspace() : nullptr;
    if (!workspace || !utils::is_shapefile_workspace(workspace))
        return false;
    // The Editor's session writes its own copies and saves them itself.
    const IWorkspaceEditPtr edit = gdb::desktop_edit_session(workspace.get());
    return !edit || !edit->IsBeingEdited();
}

// The files a swap moves, by name.
std::vector<fs::path> moved_files(const fs::path& folder, const std::wstring& name)
{
    std::vector<fs::path> moved;
    for (const fs::path& member : gdb::shapefile_own_files(folder, name))
        if (moves_with_rename(member.filename().wstring().substr(name.size())))
            moved.push_back(member);
    std::sort(moved.begin(), moved.end());
    return moved;
}

}  // namespace

InPlaceInput::InPlaceInput(const ConverterInput& input) : input_(input)
{
    if (!is_staged(input))
        return;
    const IDatasetPtr dataset(input.table());
    const IFeatureWorkspacePtr workspace(dataset->Workspace());
    const fs::path folder = com::to_path(IWorkspacePtr(workspace)->PathName());
    name_ = gdb::shapefile_base_name(dataset->Name());
    // Our other runs of the shapefile wait until this one has swapped, and
    // an edit session's edits would have nothing to be saved over.
    lock_ = gdb::lock_shapefile(folder, name_);
    if (gdb::edited_in_live_session(folder, name_))
        throw velkor::exception(velkor::format_string_1(res::str::dataset_being_edited, name_) +
                                L": save or discard its edits first.");
    // Stamped before the copy: a change made while it is copied shows too.
    read_files_ = moved_files(folder, name_);
    read_ = gdb::DiskStamp(read_files_);
    copy_ = utils::stage_dataset(workspace, name_, dataset, [&](const std::wstring& under) {
        copy_shapefile(folder, name_, under);
        return workspace->OpenTable(under);
    });
    // A copy of files another program was writing would not be whole; it
    // goes with this.
    refuse_if_changed(folder);
    // As large as the files copied, which the check above found unchanged.
    for (const fs::path& file : read_files_) {
        std::error_code error;
        copied_sizes_.push_back(fs::file_size(file, error));
    }
    if (!input.layer()) {
        input_ = ConverterInput(copy_.table());
        return;
    }
    // The copy keeps the row ids, so the layer's selection picks its rows.
    layer_ = input.layer();
    workspace_ = workspace;
    input_ = ConverterInput(copy_.table(), velkor::same_ids_in(input.selection().get(), copy_.table().get()),
                            input.definition_expression());
}

void InPlaceInput::refuse_if_changed(const fs::path& folder) const
{
    if (read_.changed() || moved_files(folder, name_) != read_files_)
        throw velkor::exception(L"Cannot change '" + name_ +
                                L"': another program changed it during the run. It was left as that program left it; "
                                L"run the tool again.");
}

std::optional<fs::path> InPlaceInput::own_table() const
{
    for (const fs::path& file : read_files_) {
        std::wstring extension = file.filename().wstring().substr(name_.size());
        for (wchar_t& c : extension)
            c = static_cast<wchar_t>(std::towlower(c));
        if (extension == L".dbf")
            return file;
    }
    return std::nullopt;
}

bool InPlaceInput::takes_number_fields() const
{
    const std::optional<fs::path> table = own_table();
    return copy_ && table && gdb::read_plain_dbf_header(gdb::OpenedFile(*table));
}

void InPlaceInput::add_number_fields(std::vector<gdb::AddedNumberField> fields)
{
    added_ = std::move(fields);
}

std::wstring InPlaceInput::write_added_fields(const fs::path& folder, const std::wstring& copy) const
{
    const std::wstring what = L"the new '" + name_ + L"' ";
    // The shapefile's own table holds the records: unchanged since the copy
    // was made, as refuse_if_changed found it.
    const std::optional<fs::path> from_path = own_table();
    const std::optional<gdb::DbfHeader> header =
        from_path ? gdb::read_plain_dbf_header(gdb::OpenedFile(*from_path)) : std::nullopt;
    if (!header)
        return what + L"has no table to add fields to";
    for (const gdb::AddedNumberField& field : added_)
        if (field.values.size() != header->records)
            return what + L"has " + std::to_wstring(field.values.size()) + L" values for " +
                std::to_wstring(header->records) + L" rows";
    const gdb::OpenedFile from(*from_path);
    const fs::path to_path = folder / (copy + from_path->filename().wstring().substr(name_.size()));
    win::file_descriptor to(::open(to_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    ::gmtime_r(&now, &today);
    const std::array<unsigned char, 3> date{static_cast<unsigned char>(today.tm_year),
                                            static_cast<unsigned char>(today.tm_mon + 1),
                                            static_cast<unsigned char>(today.tm_mday)};
    int error = to.get() < 0 ? errno : gdb::write_dbf_with_fields(from, *header, to.get(), added_, date);
    if (error == 0 && ::close(to.release()) != 0)
        error = errno;
    if (error != 0)
        return what + L"could not be written: " + com::system_error_text(error);
    // Every write was checked; what reads back is the header, the count of
    // rows and the size of each file.
    const std::wstring read_back =
        gdb::dbf_written_problem(gdb::OpenedFile(to_path), gdb::dbf_header_with(*header, added_, date));
    if (!read_back.empty())
        return what + L"reads back " + read_back;
    for (std::size_t i = 0; i < read_files_.size(); ++i) {
        if (read_files_[i] == *from_path)
            continue;
        const std::wstring extension = read_files_[i].filename().wstring().substr(name_.size());
        std::error_code size_error;
        const auto size = fs::file_size(folder / (copy + extension), size_error);
        if (size_error || i >= copied_sizes_.size() || size != copied_sizes_[i])
            return what + L"reads back without the whole of its " + extension + L" file";
    }
    return {};
}

void InPlaceInput::keep()
{
    if (copy_) {
        const IDatasetPtr copy(copy_.table());
        const fs::path folder = com::to_path(copy->Workspace()->PathName());
        // Another program wrote the shapefile during the run (our own runs
        // wait for this one): the copy would take the place of its change.
        refuse_if_changed(folder);
        const std::wstring problem = added_.empty() ? gdb::shapefile_copy_problem(folder, name_, copy->Name())
                                                    : write_added_fields(folder, copy->Name());
        if (!problem.empty()) {
            // A change another program made meanwhile is named as such.
            refuse_if_changed(folder);
            throw velkor::exception(L"Cannot change '" + name_ + L"': " + problem + L" (is the disk full?).");
        }
        refuse_if_changed(folder);
        // Once more at the swap's last moment: the record of it is written.
        copy_.keep([&] { refuse_if_changed(folder); });
    }
    if (!layer_)
        return;
    // The layer still reads the old files, now gone: it shows the new ones.
    ITablePtr changed;
    try {
        changed = workspace_->OpenTable(name_);
    } catch (const _com_error& error) {
        throw velkor::exception(L"'" + name_ + L"' was changed, but its layer cannot show it: " +
                                error.Description());
    }
    velkor::show_table_in(layer_.get(), changed.get());
    changed_ = changed;
}
