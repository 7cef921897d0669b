#include "core/output_dataset_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <system_error>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/win/file_descriptor.h"

namespace utils::detail {
namespace {

namespace fs = std::filesystem;

// The record while the old dataset waits to be restored, and once the
// replacement succeeded and the old one is being deleted.
const wchar_t* const restoring_suffix = L".replacing";
const wchar_t* const discarding_suffix = L".replaced";

IDatasetPtr existing_dataset(IFeatureWorkspace* workspace, const std::wstring& name)
{
    try {
        return IDatasetPtr(workspace->OpenTable(name));
    } catch (const _com_error&) {
        // No dataset of that name.
        return nullptr;
    }
}

void log(const std::wstring& text)
{
    std::cerr << com::utf8_from_wide(text) << std::endl;
}

// The folder of a shapefile workspace; empty for other workspaces.
fs::path folder_of(IFeatureWorkspace* workspace)
{
    IWorkspacePtr plain{workspace};
    if (!plain || plain->Type() != esriFileSystemWorkspace)
        return {};
    return com::to_path(plain->PathName());
}

fs::path record_path(const fs::path& folder, const std::wstring& name, const wchar_t* suffix)
{
    return folder / com::to_path(L"." + name + suffix);
}

using descriptor = win::file_descriptor;

[[noreturn]] void raise_record_failure(const fs::path& record, int error)
{
    _com_issue_errorex(E_FAIL,
                       L"Cannot write '" + com::path_text(record) + L"': " +
                           com::wide_from_utf8(std::generic_category().message(error)).value_or(L""));
}

// Writes the set-aside name into a new record, synced, and keeps it locked.
int write_record(const fs::path& record, const std::wstring& aside_name)
{
    descriptor fd(::open(record.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        raise_record_failure(record, errno);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        raise_record_failure(record, errno);
    const std::string text = com::utf8_from_wide(aside_name);
    if (::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd.get()) != 0) {
        const int error = errno;
        ::unlink(record.c_str());
        raise_record_failure(record, error);
    }
    return fd.release();
}

std::wstring read_record(int fd)
{
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return com::wide_from_utf8_replacing(text);
}

void finish_record(IFeatureWorkspace* workspace, const fs::path& record, const std::wstring& name, bool restore)
{
    descriptor fd(::open(record.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        return;
    // Held by a run that still lives: its own ending deals with it.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    const std::wstring aside_name = read_record(fd.get());
    if (IDatasetPtr aside = aside_name.empty() ? nullptr : existing_dataset(workspace, aside_name)) {
        if (restore) {
            // The killed run's own dataset was never finished.
            if (IDatasetPtr unfinished = existing_dataset(workspace, name))
                unfinished->Delete();
            aside->Rename(name);
            log(L"'" + name + L"' was put back from '" + aside_name + L"', where an interrupted run had left it.");
        } else {
            aside->Delete();
        }
    }
    ::unlink(record.c_str());
}

}  // namespace

void finish_interrupted_replacement(IFeatureWorkspace* workspace, const std::wstring& name)
{
    const fs::path folder = folder_of(workspace);
    if (folder.empty())
        return;
    finish_record(workspace, record_path(folder, name, restoring_suffix), name, true);
    finish_record(workspace, record_path(folder, name, discarding_suffix), name, false);
}

dataset_set_aside::dataset_set_aside(IFeatureWorkspace* workspace, IDataset* dataset)
    : dataset_(dataset), original_name_(dataset->Name())
{
    if (!dataset_->CanRename())
        _com_issue_errorex(E_FAIL, L"'" + original_name_ + L"' cannot be replaced: it cannot be renamed.");
    for (int counter = 1;; ++counter) {
        aside_name_ = original_name_ + L"_old" + std::to_wstring(counter);
        if (!existing_dataset(workspace, aside_name_))
            break;
    }
    if (const fs::path folder = folder_of(workspace); !folder.empty()) {
        record_ = record_path(folder, original_name_, restoring_suffix);
        record_descriptor_ = write_record(record_, aside_name_);
    }
    try {
        dataset_->Rename(aside_name_);
    } catch (...) {
        forget_record();
        throw;
    }
}

dataset_set_aside::~dataset_set_aside()
{
    if (!dataset_) {
        forget_record();
        return;
    }
    try {
        dataset_->Rename(original_name_);
        forget_record();
    } catch (const _com_error& error) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"': " + error.Description());
    } catch (...) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"'.");
    }
    // A record left behind lets the next replacement put the dataset back.
    keep_record();
}

void dataset_set_aside::release()
{
    dataset_ = nullptr;
    forget_record();
}

void dataset_set_aside::discard()
{
    IDatasetPtr old = std::move(dataset_);
    if (!record_.empty()) {
        // From here on the replacement stands, also when this run is killed.
        const fs::path discarding = record_path(record_.parent_path(), original_name_, discarding_suffix);
        std::error_code error;
        fs::rename(record_, discarding, error);
        if (error)
            log(L"Cannot rename '" + com::path_text(record_) + L"': " +
                com::wide_from_utf8(error.message()).value_or(L""));
        else
            record_ = discarding;
    }
    try {
        old->Delete();
        forget_record();
    } catch (const _com_error& error) {
        log(L"The replaced '" + original_name_ + L"' stays as '" + aside_name_ + L"': " + error.Description());
        keep_record();
    }
}

void dataset_set_aside::keep_record()
{
    if (record_descriptor_ >= 0)
        ::close(record_descriptor_);
    record_descriptor_ = -1;
    record_.clear();
}

void dataset_set_aside::forget_record()
{
    if (record_.empty())
        return;
    ::unlink(record_.c_str());
    ::close(record_descriptor_);
    record_descriptor_ = -1;
    record_.clear();
}

}  // namespace utils::detail
