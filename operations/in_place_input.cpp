#include "operations/in_place_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cwctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/output_dataset_replace.h"
#include "core/exception.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_read_back.h"
#include "platform/win/file_descriptor.h"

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
    char buffer[1 << 16];
    for (;;) {
        const ssize_t read = ::read(source.get(), buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            raise_copy_failure(from, errno);
        if (read == 0)
            break;
        for (ssize_t written = 0; written < read;) {
            const ssize_t now = ::write(target.get(), buffer + written, static_cast<std::size_t>(read - written));
            if (now < 0 && errno == EINTR)
                continue;
            if (now < 0)
                raise_copy_failure(from, errno);
            written += now;
        }
    }
    if (::fsync(target.get()) != 0)
        raise_copy_failure(from, errno);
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
    if (input.layer())
        return false;
    const IDatasetPtr dataset(input.table());
    const IWorkspacePtr workspace = dataset ? dataset->Workspace() : nullptr;
    if (!workspace || !utils::is_shapefile_workspace(workspace))
        return false;
    const IWorkspaceEditPtr edit(workspace);
    return !edit || !edit->IsBeingEdited();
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
    copy_ = utils::stage_dataset(workspace, name_, dataset, [&](const std::wstring& under) {
        copy_shapefile(folder, name_, under);
        return workspace->OpenTable(under);
    });
    input_ = ConverterInput(copy_.table());
}

void InPlaceInput::keep()
{
    if (copy_) {
        const IDatasetPtr copy(copy_.table());
        const fs::path folder = com::to_path(copy->Workspace()->PathName());
        if (const std::wstring problem = gdb::shapefile_copy_problem(folder, name_, copy->Name()); !problem.empty())
            throw velkor::exception(L"Cannot change '" + name_ + L"': " + problem + L" (is the disk full?).");
    }
    copy_.keep();
}
