#include "platform/geodatabase/safety/shapefile_save_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/record_lines.h"
#include "platform/geodatabase/safety/record_store.h"
#include "platform/geodatabase/safety/run_id.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view pending_suffix = ".save";
constexpr std::string_view standing_suffix = ".saved";
// A record is a few lines a file: anything larger is not one of ours.
constexpr std::size_t largest_record = 1 << 20;

RecordStore store()
{
    return RecordStore("edit-saves", {std::string(pending_suffix), std::string(standing_suffix)}, largest_record);
}

using Identity = std::optional<win::file_identity>;

std::string id_text(const Identity& id)
{
    if (!id)
        return "-";
    return identity_text(*id, ':');
}

// "DEVICE:INODE:BORN:SIZE:MODIFIED" or "-"; false when it is neither.
bool parse_id(std::string_view text, Identity& id)
{
    id.reset();
    if (text == "-")
        return true;
    win::file_identity parsed;
    if (!next_identity(text, parsed, ':') || !text.empty())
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

bool plain_id(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::string record_text(const ShapefileSave& save)
{
    std::string text = "host=" + escaped(save.host) + "\nfolder=" + escaped(save.folder.native()) + "\n";
    if (!save.id.empty())
        text += "run=" + save.id + "\n";
    for (const SavedFile& file : save.files)
        text += "file=" + escaped(file.name) + "/" + id_text(file.before) + "/" + id_text(file.after) + "\n";
    for (const OutdatedFile& file : save.outdated)
        text += "outdated=" + escaped(file.name) + "/" + id_text(file.id) + "\n";
    return text + "end\n";
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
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
    for (const auto& [key, value] : *lines) {
        if (key == "host") {
            save.host = value;
            has_host = true;
        } else if (key == "folder") {
            save.folder = value;
        } else if (key == "run") {
            if (!is_run_id(value))
                return std::nullopt;
            save.id = value;
        } else if (key == "file" || key == "outdated") {
            // A file name never holds a slash: it parts the fields.
            const auto fields = split(value, '/');
            if (fields.size() != (key == "file" ? 3u : 2u))
                return std::nullopt;
            const std::string name(fields[0]);
            Identity first;
            Identity second;
            if (!plain_file_name(name) || !parse_id(fields[1], first) ||
                (fields.size() == 3 && !parse_id(fields[2], second)))
                return std::nullopt;
            if (key == "file")
                save.files.push_back({name, first, second});
            else if (first)
                save.outdated.push_back({name, *first});
            else
                return std::nullopt;
        }
    }
    if (!has_host || !save.folder.is_absolute())
        return std::nullopt;
    return save;
}

// The file now at `path` is the one recorded: the same file, and, when
// `unchanged`, not written to since.
bool holds(const fs::path& path, const Identity& id, bool unchanged)
{
    const Identity now = id ? win::regular_file_identity(path) : std::nullopt;
    return now && (unchanged ? win::same_unchanged_file(*id, *now) : win::same_file(*id, *now));
}

bool something_at(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool remove_file(const fs::path& path, std::vector<std::wstring>& notes)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    notes.push_back(com::quoted_path(path) + L", left by a save of edits that did not finish, cannot be removed: " +
                    system_error_text(errno) + L".");
    return false;
}

// Made by the save, but killed before the record named it: only an empty file.
bool empty_regular_file(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

bool settle_file(const ShapefileSave& save, std::size_t index, std::vector<std::wstring>& notes)
{
    const SavedFile& file = save.files[index];
    const fs::path target = save.folder / file.name;
    const fs::path written = save.written_path(index);
    const fs::path aside = save.aside_path(index);
    // What has the name in the end, and what goes. The save wrote its new
    // files after it recorded them, and never wrote to the originals.
    const Identity& kept = save.standing ? file.after : file.before;
    const Identity& dropped = save.standing ? file.before : file.after;
    const bool kept_unchanged = !save.standing;
    // Under the save's own names, a new file is the save's whatever was
    // written to it; under the user's name only as the save last noted it:
    // a change made there since is someone else's, and stays.
    const bool dropped_unchanged = save.standing;
    // A file that kept its name all along is the one to keep, even where
    // another program has written to it since.
    if (kept && !holds(target, kept, false)) {
        const fs::path* from = holds(written, kept, kept_unchanged) ? &written
            : holds(aside, kept, kept_unchanged)                    ? &aside
                                                                    : nullptr;
        if (!from) {
            notes.push_back(com::quoted_path(target) +
                            L" was not found under any name a save of edits that did not finish "
                            L"gave it; it was left as it is.");
            return false;
        }
        // The name is free, or holds the file that goes.
        if (something_at(target) && !holds(target, dropped, true)) {
            notes.push_back(com::quoted_path(target) +
                            L" was changed since a save of edits did not finish there; it and " +
                            com::quoted_path(*from) + L" were left as they are.");
            return false;
        }
        if (::rename(from->c_str(), target.c_str()) != 0) {
            notes.push_back(com::quoted_path(target) + L" cannot be put back from " + com::quoted_path(*from) + L": " +
                            system_error_text(errno) + L".");
            return false;
        }
    }
    bool removed = true;
    for (const fs::path& place : {target, written, aside})
        if (holds(place, dropped, place == target || dropped_unchanged) ||
            (place == written && !file.after && is_run_id(save.id) && empty_regular_file(place)))
            removed = remove_file(place, notes) && removed;
    return removed;
}

// Every new file has its name: the save was killed after its last rename,
// before its record said it stood. Changes made to them since stay.
bool all_in_place(const ShapefileSave& save)
{
    return !save.files.empty() && std::all_of(save.files.begin(), save.files.end(), [&](const SavedFile& file) {
        return file.after && holds(save.folder / file.name, file.after, false);
    });
}

std::wstring settled_text(const ShapefileSave& save)
{
    return save.standing ? L"A save of edits in " + com::quoted_path(save.folder) +
            L" that did not finish was completed: its shapefiles hold the saved edits."
                         : L"A save of edits in " + com::quoted_path(save.folder) +
            L" that did not finish was taken back: its shapefiles are as they were before it.";
}

// One record found at a start; notes say what became of it.
void finish_record(RecordEntry& entry, std::vector<std::wstring>& notes)
{
    const fs::path& path = entry.path;
    const std::string& file_name = entry.name;
    const bool standing = file_name.ends_with(standing_suffix);
    if (entry.odd == RecordEntry::Odd::link || entry.odd == RecordEntry::Odd::unopenable ||
        entry.odd == RecordEntry::Odd::not_file) {
        notes.push_back(com::quoted_path(path) + L" is not a record of a save of edits; it was left alone.");
        return;
    }
    // Held by a save that runs now.
    if (entry.alive)
        return;
    std::optional<ShapefileSave> save = entry.text ? parse_record(*entry.text) : std::nullopt;
    const std::string stem = file_name.substr(0, file_name.size() - (standing ? standing_suffix : pending_suffix).size());
    if (!save || !plain_id(stem)) {
        notes.push_back(L"The record " + com::quoted_path(path) +
                        L" of a save of edits cannot be read; nothing was changed.");
        return;
    }
    // A record of an earlier version names its files by the record's name.
    if (save->id.empty())
        save->id = stem;
    save->standing = standing;
    if (save->host != record_host()) {
        notes.push_back(L"The record " + com::quoted_path(path) + L" of a save of edits in " +
                        com::quoted_path(save->folder) + L" was left to the computer that made it.");
        return;
    }
    struct stat folder {};
    if (::stat(save->folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        notes.push_back(L"The record of a save of edits in " + com::quoted_path(save->folder) +
                        L", which is no longer there, was dropped.");
        entry.remove();
        return;
    }
    // Every new file in place, the save is finished as if its record said so.
    if (!save->standing && all_in_place(*save))
        save->standing = true;
    if (!settle_shapefile_save(*save, notes))
        return;
    notes.push_back(settled_text(*save));
    entry.remove();
}

}  // namespace

fs::path ShapefileSave::written_path(std::size_t index) const
{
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
    if (save.standing)
        for (const OutdatedFile& file : save.outdated)
            if (holds(save.folder / file.name, file.id, true))
                settled = remove_file(save.folder / file.name, notes) && settled;
    // Until what was renamed and removed lasts, the record stays for the
    // next start to settle again.
    if (!win::sync_folder(save.folder)) {
        notes.push_back(L"What a save of edits changed in " + com::quoted_path(save.folder) +
                        L" could not be written to the disk: " + system_error_text(errno) + L".");
        settled = false;
    }
    return settled;
}

ShapefileSaveRecord::ShapefileSaveRecord(ShapefileSave save) : save_(std::move(save))
{
    save_.host = record_host();
    // The save's own files carry it in their names.
    save_.id = new_run_id();
    const NewRecord record = store().make(pending_suffix, record_text(save_));
    if (record.descriptor < 0)
        raise(E_FAIL,
              L"Cannot record the save in " + com::quoted_path(record.path) + L": " + system_error_text(record.error) +
                  L".");
    descriptor_ = record.descriptor;
    path_ = record.path;
}

ShapefileSaveRecord::~ShapefileSaveRecord()
{
    // Settled, the save needs its record no more: should the removal not
    // last, the next start finds the folder as the record says and only
    // removes the record.
    if (settled_)
        ::unlink(path_.c_str());
    ::close(descriptor_);
}

void ShapefileSaveRecord::update()
{
    if (!store().rewrite(descriptor_, path_, record_text(save_)))
        raise(E_FAIL,
              L"Cannot record the save in " + com::quoted_path(path_) + L": " + system_error_text(errno) + L".");
}

void ShapefileSaveRecord::stand()
{
    fs::path record = path_;
    record.replace_filename(path_.stem().native() + std::string(standing_suffix));
    if (::rename(path_.c_str(), record.c_str()) != 0)
        raise(E_FAIL,
              L"Cannot record the save in " + com::quoted_path(record) + L": " + system_error_text(errno) + L".");
    // Not lasting, the mark could vanish with the power: the save is then
    // taken back as not standing.
    if (!win::sync_folder(record.parent_path())) {
        ::rename(record.c_str(), path_.c_str());
        raise(E_FAIL,
              L"Cannot record the save in " + com::quoted_path(record.parent_path()) +
                  L": the system could not sync it.");
    }
    path_ = record;
    save_.standing = true;
}

bool ShapefileSaveRecord::settle(std::vector<std::wstring>& notes)
{
    settled_ = settle_shapefile_save(save_, notes);
    return settled_;
}

std::vector<std::wstring> finish_interrupted_shapefile_saves()
{
    std::vector<std::wstring> notes;
    store().pass([&](RecordEntry& entry) { finish_record(entry, notes); });
    return notes;
}

}  // namespace gdb
