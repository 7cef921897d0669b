#pragma once
// The replacements of datasets under way, one record each in the folder
// "replacements" beside the user's registry. A record names the workspace,
// the dataset's name, the name its new dataset is written under and the
// name the old one is set aside as, the host and process of its run, and,
// in a folder of shapefiles, what identifies each file the run made or set
// aside; the run holds it locked while it lives. A program finds what a
// killed run left by reading this one folder, without looking through the
// user's data: the unfinished new dataset goes and the old one takes its
// name back, or, once the replacement stood, the set-aside old one goes.
// Files and tables that do not match the record are never deleted or
// renamed.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geodatabase/safety/replacement_in_folder.h"
#include "platform/geodatabase/safety/replacement_record_text.h"
#include "platform/geodatabase/workspace.h"

namespace gdb {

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

    // `name` with `role` and this run's id: the only names, beside the
    // dataset's own, that the next start may delete or rename.
    std::wstring owned_name(std::wstring_view role) const;
    // The new dataset is written under `unfinished` until it takes the name.
    void write_under(std::wstring unfinished);
    // The new dataset was created (under the unfinished name, or under the
    // name itself once the old one was set aside): its files are recorded,
    // so that the next start deletes them and nothing else.
    void created();
    // The old dataset is about to be renamed to `aside`. Until stand(), the
    // next start takes back whatever the run did.
    void set_aside(std::wstring aside);
    // The new dataset is about to take the name, the old one (if any) set
    // aside. Until stand(), the next start deletes it under either name.
    // `closed`: nothing holds the new files open to write them again, so
    // they are noted as they will stay, and the next start leaves one under
    // the name that differs (someone changed it after a kill).
    void take_name(bool closed = false);
    // The new dataset has the name: the set-aside one, if any, goes next.
    void stand();
    // The rename of the old dataset to `aside`, or of the new one to the
    // name, failed part way: the files it moved go back to the names they
    // had. False, with what stayed in `notes`, when some could not; the
    // record then stays for the next start.
    bool undo_set_aside(std::vector<std::wstring>& notes);
    bool undo_take_name(std::vector<std::wstring>& notes);
    // The run could not undo or finish its changes: the next start does.
    void keep();
    // The workspace was synced after the run's last change in it: the
    // record goes without another sync.
    void note_synced() { synced_ = true; }

private:
    void write();
    void note_new_files();
    void note_new_table();
    void note_new_class_content();
    bool move_back(CutShortRename rename, std::vector<std::wstring>& notes);

    ReplacementState state_;
    IFeatureWorkspacePtr workspace_;
    std::filesystem::path path_;
    int descriptor_ = -1;
    bool synced_ = false;
    // The stage the record last said for sure.
    ReplacementState::Stage recorded_ = ReplacementState::Stage::writing;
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
