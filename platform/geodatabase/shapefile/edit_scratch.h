#pragma once
// The scratch folder an edit session on shapefiles keeps its copies in. The
// session holds a lock on a file in it while it lives, so that a start can
// tell the folders of killed sessions from those of live ones and remove
// them.
#include <filesystem>

#include "platform/geodatabase/safety/file_lock.h"

namespace gdb {

class EditScratch {
public:
    // A new folder in the user's temporary folder; raises when it cannot be
    // made.
    EditScratch();
    // Removes the folder and all in it.
    ~EditScratch();
    EditScratch(const EditScratch&) = delete;
    EditScratch& operator=(const EditScratch&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Notes that the session changes the shapefile `base_name` of `folder`,
    // for other programs to see (edited_in_live_session). Raises
    // std::system_error when the note cannot be written.
    void note_original(const std::filesystem::path& folder, const std::wstring& base_name);

private:
    std::filesystem::path folder_;
    FileLock held_;
};

// Removes the scratch folders of edit sessions no longer alive from the
// user's temporary folder.
void remove_dead_edit_scratch();

// Whether a live edit session of this user, in any process, changes the
// shapefile `base_name` ("roads") of `folder`; case is ignored, as the
// driver ignores it.
bool edited_in_live_session(const std::filesystem::path& folder, const std::wstring& base_name);

}  // namespace gdb
