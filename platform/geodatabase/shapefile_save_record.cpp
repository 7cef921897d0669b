/*
 * Makes a save of several files in one folder recoverable after a kill. A record lists the files
 * with their identity before and after the save, and its suffix says which of the two wins.
 * ShapefileSaveRecord makes the record, update() rewrites it as ids become known, and stand()
 * renames it to the standing suffix, from where the save can only go forward. settle() then gives
 * the names their winning files and clears the rest. finish_interrupted_shapefile_saves does the
 * same settling for records left behind, passing over those still locked.
 */
#include "platform/geodatabase/shapefile_save_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/record_lines.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"
#include "platform/win/registry_location.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// The suffix is the record's state: a draft is dropped unread, a pending record is taken back, a
// standing one is completed. A name ending in ".saved" does not end in ".save", so the states
// cannot be mixed up.
constexpr std::string_view draft_suffix = ".draft";
constexpr std::string_view pending_suffix = ".save";
constexpr std::string_view standing_suffix = ".saved";
// A record is a few lines a file: anything larger is not one of ours.
constexpr off_t largest_record = 1 << 20;

fs::path record_folder()
{
    return win::registry_directory() / "edit-saves";
}

std::string host_name()
{
    // One byte more than gethostname may fill: it stays zero and ends a name that was cut short.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::wstring quoted(const fs::path& path)
{
    return L"'" + com::path_text(path) + L"'";
}

// Device 5 and inode 12 give "5:12"; no id gives "-", which parse_id reads back as none.
std::string id_text(const std::optional<FileId>& id)
{
    return id ? std::to_string(id->device) + ":" + std::to_string(id->inode) : "-";
}

// "DEVICE:INODE" or "-"; false when it is neither.
bool parse_id(std::string_view text, std::optional<FileId>& id)
{
    id.reset();
    if (text == "-")
        return true;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    FileId parsed;
    // Both numbers must use up their part to the last character: "5:12x" and "5:" are refused, and
    // so is a number too large for its field.
    const char* end = text.data() + text.size();
    const auto device = std::from_chars(text.data(), text.data() + colon, parsed.device);
    const auto inode = std::from_chars(text.data() + colon + 1, end, parsed.inode);
    if (device.ec != std::errc() || device.ptr != text.data() + colon || inode.ec != std::errc() || inode.ptr != end)
        return false;
    id = parsed;
    return true;
}

// A name of a file in the folder itself, nothing else.
bool plain_file_name(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
        name.find('\0') == std::string_view::npos;
}

// The id becomes part of the names built by written_path and aside_path, so nothing passes that
// could lead those names out of the folder.
bool plain_id(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::string record_text(const ShapefileSave& save)
{
    // Neither the id nor the standing state is written: finish_record takes both from the record's
    // own file name. A new file without an earlier one reads "file=roads.shp/-/5:12".
    std::string text = "host=" + escaped(save.host) + "\nfolder=" + escaped(save.folder.native()) + "\n";
    for (const SavedFile& file : save.files)
        text += "file=" + escaped(file.name) + "/" + id_text(file.before) + "/" + id_text(file.after) + "\n";
    for (const OutdatedFile& file : save.outdated)
        text += "outdated=" + escaped(file.name) + "/" + id_text(file.id) + "\n";
    return text + "end\n";
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    // Empty parts are kept, so "a//b" gives three and the caller's count of fields is exact. The
    // parts point into text and live no longer than it.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::optional<ShapefileSave> parse_record(std::string_view text)
{
    const auto lines = record_lines(text);
    if (!lines)
        return std::nullopt;
    ShapefileSave save;
    bool has_host = false;
    // Lines with other keys are passed over. One bad file line refuses the whole record, since
    // settling half a save would mix old and new files.
    for (const auto& [key, value] : *lines) {
        if (key == "host") {
            save.host = value;
            has_host = true;
        } else if (key == "folder") {
            save.folder = value;
        } else if (key == "file" || key == "outdated") {
            // A file name never holds a slash: it parts the fields.
            const auto fields = split(value, '/');
            if (fields.size() != (key == "file" ? 3u : 2u))
                return std::nullopt;
            const std::string name(fields[0]);
            std::optional<FileId> first;
            std::optional<FileId> second;
            if (!plain_file_name(name) || !parse_id(fields[1], first) ||
                (fields.size() == 3 && !parse_id(fields[2], second)))
                return std::nullopt;
            // A file may lack either id, being new or going away; an outdated file without one
            // could never be recognised, so the record is refused.
            if (key == "file")
                save.files.push_back({name, first, second});
            else if (first)
                save.outdated.push_back({name, *first});
            else
                return std::nullopt;
        }
    }
    // The host may be empty, as when host_name fails, so its line is tracked by itself. A missing
    // folder line leaves an empty path, which is not absolute.
    if (!has_host || !save.folder.is_absolute())
        return std::nullopt;
    return save;
}

// The line "end" closes a record, whatever follows it.
void write_text(int fd, const fs::path& path, const std::string& text)
{
    if (!rewrite_synced(fd, text))
        raise(E_FAIL, L"Cannot record the save in " + quoted(path) + L": " + system_error_text(errno) + L".");
}

// Compares identity, not content: a renamed file keeps its device and inode within a file system,
// so it is found under whichever name the save gave it. Without an id the answer is false, even
// for a free name.
bool holds(const fs::path& path, const std::optional<FileId>& id)
{
    return id && file_id(path) == id;
}

bool remove_file(const fs::path& path, std::vector<std::wstring>& notes)
{
    // A file already gone counts as removed, so settling can be repeated after another
    // interruption.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    notes.push_back(quoted(path) + L", left by a save of edits that did not finish, cannot be removed: " +
                    system_error_text(errno) + L".");
    return false;
}

// Made by the save, but killed before the record named it: only an empty file.
bool empty_regular_file(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

// Works from whatever step the save had reached, by looking where the files are now. Taking back
// with before 5:10 at the aside name and after 5:11 at the target, it renames the aside file over
// the target, which also disposes of 5:11. False means that something was left undone and a note
// tells what.
bool settle_file(const ShapefileSave& save, std::size_t index, std::vector<std::wstring>& notes)
{
    const SavedFile& file = save.files[index];
    const fs::path target = save.folder / file.name;
    const fs::path written = save.written_path(index);
    const fs::path aside = save.aside_path(index);
    // What has the name in the end, and what goes.
    const std::optional<FileId>& kept = save.standing ? file.after : file.before;
    const std::optional<FileId>& dropped = save.standing ? file.before : file.after;
    // Without a kept id the name is to end up free, and only the removal below applies. A target
    // already in place skips the renaming, which makes a second run harmless.
    if (kept && !holds(target, kept)) {
        const fs::path* from = holds(written, kept) ? &written : holds(aside, kept) ? &aside : nullptr;
        if (!from) {
            notes.push_back(quoted(target) +
                            L" was not found under any name a save of edits that did not finish "
                            L"gave it; it was left as it is.");
            return false;
        }
        // The name is free, or holds the file that goes.
        if (file_id(target) && !holds(target, dropped)) {
            notes.push_back(quoted(target) + L" was changed since a save of edits did not finish there; it and " +
                            quoted(*from) + L" were left as they are.");
            return false;
        }
        // The rename replaces the dropped file in one step, so the name is at no moment without a
        // file.
        if (::rename(from->c_str(), target.c_str()) != 0) {
            notes.push_back(quoted(target) + L" cannot be put back from " + quoted(*from) + L": " +
                            system_error_text(errno) + L".");
            return false;
        }
    }
    bool removed = true;
    // The dropped file may be under any of the three names. remove_file is called before removed
    // is looked at, so one failure does not keep the others from being tried.
    for (const fs::path& place : {target, written, aside})
        if (holds(place, dropped) || (place == written && !file.after && empty_regular_file(place)))
            removed = remove_file(place, notes) && removed;
    return removed;
}

// Reads the record; none when it is not a record of ours.
std::optional<ShapefileSave> read_record(int fd)
{
    // The size is checked before memory is taken for the text.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largest_record)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    if (!win::read_exactly_at(fd, text.data(), text.size(), 0))
        return std::nullopt;
    return parse_record(text);
}

std::wstring settled_text(const ShapefileSave& save)
{
    return save.standing ? L"A save of edits in " + quoted(save.folder) +
            L" that did not finish was completed: its shapefiles hold the saved edits."
                         : L"A save of edits in " + quoted(save.folder) +
            L" that did not finish was taken back: its shapefiles are as they were before it.";
}

// One record found at a start; notes say what became of it.
void finish_record(const fs::path& path, std::vector<std::wstring>& notes)
{
    const std::string file_name = path.filename().native();
    const bool draft = file_name.ends_with(draft_suffix);
    const bool standing = file_name.ends_with(standing_suffix);
    if (!draft && !standing && !file_name.ends_with(pending_suffix))
        return;
    // O_NOFOLLOW turns a symbolic link away and O_NONBLOCK keeps the open from waiting on a
    // special file. The lock taken through this descriptor keeps two starting processes off the
    // same record: the second finds it locked or, once the first has removed it, with a link count
    // of zero.
    win::file_descriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        notes.push_back(quoted(path) + L" is not a record of a save of edits; it was left alone.");
        return;
    }
    // Held by a save that runs now.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &info) != 0 || info.st_nlink == 0)
        return;
    // A draft comes before the save makes anything.
    if (draft) {
        ::unlink(path.c_str());
        return;
    }
    std::optional<ShapefileSave> save = read_record(fd.get());
    // The id is the name without its suffix: "17ab.saved" gives "17ab".
    const std::string id = file_name.substr(0, file_name.size() - (standing ? standing_suffix : pending_suffix).size());
    if (!save || !plain_id(id)) {
        notes.push_back(L"The record " + quoted(path) + L" of a save of edits cannot be read; nothing was changed.");
        return;
    }
    save->id = id;
    save->standing = standing;
    // Device and inode numbers mean something only on the computer that read them, so another
    // host's record must not be settled here.
    if (save->host != host_name()) {
        notes.push_back(L"The record " + quoted(path) + L" of a save of edits in " + quoted(save->folder) +
                        L" was left to the computer that made it.");
        return;
    }
    struct stat folder {};
    if (::stat(save->folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        notes.push_back(L"The record of a save of edits in " + quoted(save->folder) +
                        L", which is no longer there, was dropped.");
        ::unlink(path.c_str());
        return;
    }
    // A record that could not be settled stays, and the next call tries it again.
    if (!settle_shapefile_save(*save, notes))
        return;
    // The record goes last: removed before the files are settled, it would leave nothing to finish
    // them by.
    notes.push_back(settled_text(*save));
    ::unlink(path.c_str());
    win::sync_folder(path.parent_path());
}

}  // namespace

std::optional<FileId> file_id(const fs::path& path)
{
    // lstat identifies a symbolic link as itself, in line with rename and unlink, which also act
    // on the link. Any failure gives no id.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

fs::path ShapefileSave::written_path(std::size_t index) const
{
    // The index is the file's place in files, an order the record keeps, so another process finds
    // the same name again: id "17ab" and index 2 give "vke17ab-2.tmp".
    return folder / ("vke" + id + "-" + std::to_string(index) + ".tmp");
}

fs::path ShapefileSave::aside_path(std::size_t index) const
{
    return folder / ("vko" + id + "-" + std::to_string(index) + ".tmp");
}

bool settle_shapefile_save(const ShapefileSave& save, std::vector<std::wstring>& notes)
{
    bool settled = true;
    for (std::size_t i = 0; i < save.files.size(); ++i)
        settled = settle_file(save, i, notes) && settled;
    // Outdated files go only with a standing save; one taken back still needs them. The id check
    // spares a file that has since been put under the same name.
    if (save.standing)
        for (const OutdatedFile& file : save.outdated)
            if (holds(save.folder / file.name, file.id))
                settled = remove_file(save.folder / file.name, notes) && settled;
    // The renames and removals are synced before the caller drops the record that could repeat
    // them.
    win::sync_folder(save.folder);
    return settled;
}

ShapefileSaveRecord::ShapefileSaveRecord(ShapefileSave save) : save_(std::move(save))
{
    // Set before record_text runs, as finish_record settles only records that carry its own host's
    // name.
    save_.host = host_name();
    const NewRecord record = new_record(record_folder(), draft_suffix, pending_suffix, record_text(save_));
    if (record.descriptor < 0)
        raise(E_FAIL, L"Cannot record the save in " + quoted(record.path) + L": " + system_error_text(record.error) +
                  L".");
    descriptor_ = record.descriptor;
    path_ = record.path;
    // Taken from the record's name just as finish_record does, so both build the same temporary
    // names. The names of written_path and aside_path are settled only from here on.
    save_.id = path_.stem().native();
}

ShapefileSaveRecord::~ShapefileSaveRecord()
{
    // An unsettled record stays on disk for finish_interrupted_shapefile_saves. A settled one is
    // unlinked before the descriptor closes, so no other process can lock it while it still has
    // its name.
    if (settled_) {
        ::unlink(path_.c_str());
        win::sync_folder(path_.parent_path());
    }
    ::close(descriptor_);
}

void ShapefileSaveRecord::update()
{
    // An id must be recorded before its file gets content: without an after id, settle_file
    // recognises the written file only while it is empty. The descriptor stays with the file, so
    // this works after stand() has renamed it too.
    write_text(descriptor_, path_, record_text(save_));
}

void ShapefileSaveRecord::stand()
{
    // The rename is the turning point: before it an interrupted save is taken back, after it
    // completed.
    fs::path record = path_;
    record.replace_filename(save_.id + std::string(standing_suffix));
    if (::rename(path_.c_str(), record.c_str()) != 0)
        raise(E_FAIL, L"Cannot record the save in " + quoted(record) + L": " + system_error_text(errno) + L".");
    // Not lasting, the mark could vanish with the power: the save is then
    // taken back as not standing.
    if (!win::sync_folder(record.parent_path())) {
        ::rename(record.c_str(), path_.c_str());
        raise(E_FAIL,
              L"Cannot record the save in " + quoted(record.parent_path()) + L": the system could not sync it.");
    }
    // Changed only once the mark is lasting, so that settle() and the destructor agree with what
    // is on disk.
    path_ = record;
    save_.standing = true;
}

bool ShapefileSaveRecord::settle(std::vector<std::wstring>& notes)
{
    // Decides whether the destructor removes the record or leaves it for a later start.
    settled_ = settle_shapefile_save(save_, notes);
    return settled_;
}

std::vector<std::wstring> finish_interrupted_shapefile_saves()
{
    std::vector<std::wstring> notes;
    std::error_code error;
    fs::directory_iterator entries(record_folder(), error);
    if (error)
        return notes;
    // The paths are gathered first because finish_record removes entries from the folder being
    // walked.
    std::vector<fs::path> records;
    for (fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error)
            break;
        records.push_back(entries->path());
    }
    // A folder lists its entries in no set order; sorting makes the order of settling and of the
    // notes repeatable.
    std::sort(records.begin(), records.end());
    for (const fs::path& path : records)
        finish_record(path, notes);
    return notes;
}

}  // namespace gdb
