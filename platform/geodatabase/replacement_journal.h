#pragma once
// The replacements of datasets under way, one record each in the folder
// "replacements" beside the user's registry. A record names the workspace,
// the dataset's name, the name its new dataset is written under and the
// name the old one is set aside as; the run that writes it holds it locked
// while it lives. A program finds what a killed run left by reading this
// one folder, without looking through the user's data: the unfinished new
// dataset goes and the old one takes its name back, or, once the
// replacement stood, the set-aside old one goes.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

// What a record says: where the replacement runs, its names and how far it got.
struct ReplacementState {
    enum class Stage { writing, swapping, standing };
    WorkspaceKind kind = WorkspaceKind::ShapefileFolder;
    std::filesystem::path workspace;
    std::wstring name;
    std::wstring unfinished;
    std::wstring aside;
    // Shapefile folders: the extensions of the unfinished shapefile's
    // files, which the next start moves back when a rename was cut short.
    std::vector<std::wstring> unfinished_files;
    Stage stage = Stage::writing;
};

class ReplacementRecord {
public:
    // Records that `name` in the workspace is being replaced; raises when
    // the record cannot be written, before anything has changed. A
    // workspace with no files of its own is not recorded.
    ReplacementRecord(IWorkspace* workspace, std::wstring name);
    // Forgets the record, unless keep() asked to leave it.
    ~ReplacementRecord();
    ReplacementRecord(const ReplacementRecord&) = delete;
    ReplacementRecord& operator=(const ReplacementRecord&) = delete;

    // The new dataset is written under `unfinished` until it takes the name.
    void write_under(std::wstring unfinished);
    // The old dataset is about to be renamed to `aside`. Until stand(), the
    // next start takes back whatever the run did.
    void set_aside(std::wstring aside);
    // The new dataset has the name: the set-aside one goes next.
    void stand();
    // The run could not undo or finish its changes: the next start does.
    void keep();

private:
    void write();

    ReplacementState state_;
    std::filesystem::path path_;
    int descriptor_ = -1;
};

// Finishes the replacements that runs no longer alive left, of every
// workspace. Returns what was done, and what was left and why, in words
// for the user; nothing when nothing was pending.
std::vector<std::wstring> finish_interrupted_replacements();

// The same, for the dataset `name` of this workspace only, before a new
// replacement of it. Raises when a replacement of it stays unfinished, or
// another run is replacing it now: a new one would lose its record.
std::vector<std::wstring> finish_interrupted_replacements(IWorkspace* workspace, const std::wstring& name);

}  // namespace gdb
