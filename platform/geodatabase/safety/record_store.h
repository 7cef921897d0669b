#pragma once
// The folders of records that runs keep beside the registry while they
// change a user's files (replacements, writes, appends, saves of edits),
// made, read and removed one way. A record is made under a fresh draft name
// and takes its own name only once whole and synced, never over another
// record; a run holds its record locked while it lives; a start reads only
// the records of runs no longer alive, never follows a link or waits on a
// FIFO, and removes a draft only when its writer left it long ago.
//
// What a start may do with a record is one rule for every kind: it deletes
// or renames only objects whose names carry the run id the record holds
// (`carries_run_id`); anything under a name a user could have chosen is
// only put back, by renaming the run's object onto it, and only when every
// member is as recorded (win::file_identity). A record that says more than
// that is not acted on.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geodatabase/safety/record_lines.h"
#include "platform/win/file_descriptor.h"

namespace gdb {

// Whether `name` ends with the run id `run` followed by `ending` (".tmp",
// "" for a dataset's name): the only names a start removes or renames for
// the record of that run. False when `run` is no run id at all.
bool carries_run_id(std::string_view name, std::string_view run, std::string_view ending = {});

// One entry of a record folder as a pass meets it.
struct RecordEntry {
    // Why an entry is not read: none, or what it is instead.
    enum class Odd { none, link, unopenable, not_file, too_large };

    std::string name;
    std::filesystem::path path;
    // Open; locked by this pass when its run is dead.
    win::file_descriptor fd{-1};
    // Its run holds it locked: it moves on, and only looking is allowed.
    bool alive = false;
    Odd odd = Odd::none;
    // errno of an entry that could not be opened.
    int error = 0;
    // Its whole text; none when it could not be read.
    std::optional<std::string> text;
    // Removes it from the folder; the folder is synced at the pass's end.
    std::function<bool()> remove;
};

class RecordStore {
public:
    // The folder `folder_name` beside the registry, whose records end with
    // one of `record_suffixes`; anything larger than `size_limit` is no record.
    RecordStore(std::string folder_name, std::vector<std::string> record_suffixes, std::size_t size_limit);

    std::filesystem::path folder() const;

    // new_record() in this store's folder under `record_suffix`.
    NewRecord make(std::string_view record_suffix, const std::string& text) const;
    // replace_record() of a record of this store.
    bool rewrite(int& fd, const std::filesystem::path& path, const std::string& text) const;

    // One pass over the folder, in the order of the names: each record is
    // opened, locked (unless its run holds it) and read, and handed to
    // `visit`, which may remove it. Entries that are no record are handed
    // over with `odd` set. With `drafts`, dead drafts are removed.
    void pass(const std::function<void(RecordEntry&)>& visit, bool drafts = true) const;

private:
    std::string folder_name_;
    std::vector<std::string> record_suffixes_;
    std::size_t size_limit_;
};

// A draft is a record being made; this is its ending in every store.
inline constexpr std::string_view record_draft_suffix = ".draft";

}  // namespace gdb
