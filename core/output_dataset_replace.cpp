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

// Records an earlier version of this program kept beside the datasets of a
// folder: while the old dataset waited to be restored, and once the
// replacement had succeeded and the old one was being deleted.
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
    win::file_descriptor fd(::open(record.c_str(), O_RDWR | O_CLOEXEC));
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
    for (const auto& note : gdb::finish_interrupted_replacements(IWorkspacePtr(workspace), name))
        log(note);
    const fs::path folder = folder_of(workspace);
    if (folder.empty())
        return;
    finish_record(workspace, record_path(folder, name, restoring_suffix), name, true);
    finish_record(workspace, record_path(folder, name, discarding_suffix), name, false);
}

dataset_set_aside::dataset_set_aside(IFeatureWorkspace* workspace, IDataset* dataset, gdb::ReplacementRecord* record)
    : dataset_(dataset), original_name_(dataset->Name()), record_(record)
{
    if (!dataset_->CanRename())
        _com_issue_errorex(E_FAIL, L"'" + original_name_ + L"' cannot be replaced: it cannot be renamed.");
    for (int counter = 1;; ++counter) {
        aside_name_ = original_name_ + L"_old" + std::to_wstring(counter);
        if (!existing_dataset(workspace, aside_name_))
            break;
    }
    if (!record_) {
        own_record_ = std::make_unique<gdb::ReplacementRecord>(IWorkspacePtr(workspace), original_name_);
        record_ = own_record_.get();
    }
    record_->set_aside(aside_name_);
    dataset_->Rename(aside_name_);
}

dataset_set_aside::~dataset_set_aside()
{
    if (!dataset_)
        return;
    try {
        dataset_->Rename(original_name_);
        return;
    } catch (const _com_error& error) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"': " + error.Description());
    } catch (...) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"'.");
    }
    // The record left behind lets the next start put the dataset back.
    record_->keep();
}

void dataset_set_aside::release()
{
    dataset_ = nullptr;
}

void dataset_set_aside::discard()
{
    IDatasetPtr old = std::move(dataset_);
    try {
        // From here on the replacement stands, also when this run is killed.
        record_->stand();
    } catch (const _com_error& error) {
        log(error.Description());
    }
    try {
        old->Delete();
    } catch (const _com_error& error) {
        log(L"The replaced '" + original_name_ + L"' stays as '" + aside_name_ + L"': " + error.Description());
        record_->keep();
    }
}

}  // namespace utils::detail
