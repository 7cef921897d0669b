#include "platform/geodatabase/safety/append_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/record_lines.h"
#include "platform/geodatabase/safety/record_store.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_identity.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view record_suffix = ".append";
// A record is a few lines: anything larger is not one of ours.
constexpr std::size_t largest_record = 64 << 10;
// The headers of a .shp and .shx; a .dbf's with its first fields.
constexpr std::size_t head_size = 100;
// A .dbf's end mark, which the first new record writes over.
constexpr std::size_t tail_size = 16;

RecordStore store()
{
    return RecordStore("appends", {std::string(record_suffix)}, largest_record);
}

std::optional<std::string> bytes_at(int fd, std::size_t size, std::int64_t at)
{
    std::string bytes(size, '\0');
    if (size > 0 && !win::read_exactly_at(fd, bytes.data(), size, static_cast<std::uint64_t>(at)))
        return std::nullopt;
    return bytes;
}

std::optional<AppendedFile> file_now(const fs::path& path)
{
    const std::optional<win::file_identity> id = win::regular_file_identity(path);
    if (!id)
        return std::nullopt;
    win::file_descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    const std::size_t size = static_cast<std::size_t>(id->size);
    const std::size_t tail = std::min(size, tail_size);
    const auto head = fd.get() < 0 ? std::nullopt : bytes_at(fd.get(), std::min(size, head_size), 0);
    const auto end = fd.get() < 0 ? std::nullopt : bytes_at(fd.get(), tail, id->size - static_cast<std::int64_t>(tail));
    if (!head || !end)
        return std::nullopt;
    return AppendedFile{path, *id, *head, *end};
}

// `finished`: the append ended, its rows written or taken out: a start
// only removes the record.
std::string record_text(const std::vector<AppendedFile>& files, bool finished = false)
{
    std::string text = "host=" + escaped(record_host()) + "\n" + (finished ? "finished=1\n" : "");
    for (const AppendedFile& file : files)
        text += "file=" + escaped(file.path.native()) + "\nid=" + std::to_string(file.id.device) + " " +
            std::to_string(file.id.inode) + " " + std::to_string(file.id.born) + " " + std::to_string(file.id.size) +
            " " + hex(file.head) + " " + hex(file.tail) + "\n";
    return text + "end\n";
}

template <class Number>
bool number(std::string_view text, Number& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

// "DEVICE INODE BORN SIZE HEAD TAIL" into `file`.
bool parse_id(std::string_view text, AppendedFile& file)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() != 6 || !number(parts[0], file.id.device) || !number(parts[1], file.id.inode) ||
        !number(parts[2], file.id.born) || !number(parts[3], file.id.size) || file.id.size < 0)
        return false;
    const auto head = from_hex(parts[4]);
    const auto tail = from_hex(parts[5]);
    if (!head || !tail || tail->size() > static_cast<std::size_t>(file.id.size))
        return false;
    file.head = *head;
    file.tail = *tail;
    return true;
}

struct Appended {
    std::string host;
    std::vector<AppendedFile> files;
    bool finished = false;
};

std::optional<Appended> parse_record(std::string_view text)
{
    const auto lines = record_lines(text);
    if (!lines)
        return std::nullopt;
    Appended appended;
    for (const auto& [key, value] : *lines) {
        if (key == "host") {
            appended.host = value;
        } else if (key == "file") {
            if (!fs::path(value).is_absolute())
                return std::nullopt;
            appended.files.push_back({value, {}, {}, {}});
        } else if (key == "id") {
            if (appended.files.empty() || !parse_id(value, appended.files.back()))
                return std::nullopt;
        } else if (key == "finished") {
            appended.finished = value == "1";
        }
    }
    return appended;
}

// Cuts the file back to its recorded size and tail, and with `head` puts its
// head back too; false, with a note, when it could not be.
bool write_back(const AppendedFile& recorded, bool head, std::vector<std::wstring>& notes)
{
    win::file_descriptor fd(::open(recorded.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    const std::int64_t tail_at = recorded.id.size - static_cast<std::int64_t>(recorded.tail.size());
    if (fd.get() < 0 || ::ftruncate(fd.get(), static_cast<off_t>(recorded.id.size)) != 0 ||
        ::pwrite(fd.get(), recorded.tail.data(), recorded.tail.size(), static_cast<off_t>(tail_at)) !=
            static_cast<ssize_t>(recorded.tail.size()) ||
        (head && ::pwrite(fd.get(), recorded.head.data(), recorded.head.size(), 0) !=
                     static_cast<ssize_t>(recorded.head.size())) ||
        ::fsync(fd.get()) != 0) {
        notes.push_back(com::quoted_path(recorded.path) + L", which an append that did not finish made longer, cannot be cut "
                                                L"back: " + system_error_text(errno) + L".");
        return false;
    }
    return true;
}

bool has_extension(const fs::path& path, std::wstring_view extension)
{
    std::wstring own = com::path_text(path.extension());
    for (wchar_t& c : own)
        c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    return own == extension;
}

// The bytes of the file at `at` now; nothing when they cannot be read.
std::optional<std::string> bytes_now(const fs::path& path, std::size_t size, std::int64_t at)
{
    win::file_descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return fd.get() < 0 ? std::nullopt : bytes_at(fd.get(), size, at);
}

// The old end of the file is as the append left it: the append wrote only
// past it, and over a .dbf's end mark.
bool old_end_as_left(const AppendedFile& recorded)
{
    const std::int64_t tail_at = recorded.id.size - static_cast<std::int64_t>(recorded.tail.size());
    const auto now = bytes_now(recorded.path, recorded.tail.size(), tail_at);
    if (!now)
        return false;
    std::size_t compared = recorded.tail.size();
    if (compared > 0 && has_extension(recorded.path, L".DBF") && recorded.tail.back() == '\x1a')
        --compared;
    return now->compare(0, compared, recorded.tail, 0, compared) == 0;
}

std::uint32_t big_endian_at(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// A .shx the append began to write at its end (its header counting the new
// rows) whose old part still indexes the .shp as it was recorded: its
// header differs only in the file's length and extent, and each old entry
// points at the record of its number in the old .shp. The index holds
// nothing but where the .shp's records lie, so putting its old header
// back loses nothing.
bool index_of_old_shapes(const AppendedFile& shx, const AppendedFile& shp)
{
    const auto head = bytes_now(shx.path, shx.head.size(), 0);
    constexpr std::size_t header = 100;
    if (!head || shx.head.size() != header || head->compare(0, 24, shx.head, 0, 24) != 0 ||
        head->compare(28, 8, shx.head, 28, 8) != 0 || !old_end_as_left(shx))
        return false;
    const auto entries = bytes_now(shx.path, static_cast<std::size_t>(shx.id.size) - header, header);
    if (!entries || entries->size() % 8 != 0)
        return false;
    win::file_descriptor shapes(::open(shp.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (shapes.get() < 0)
        return false;
    for (std::size_t at = 0; at < entries->size(); at += 8) {
        const std::uint64_t offset = std::uint64_t{big_endian_at(*entries, at)} * 2;
        const std::uint32_t length = big_endian_at(*entries, at + 4);
        if (offset + 8 + std::uint64_t{length} * 2 > static_cast<std::uint64_t>(shp.id.size))
            return false;
        const auto record = bytes_at(shapes.get(), 8, static_cast<std::int64_t>(offset));
        if (!record || big_endian_at(*record, 0) != at / 8 + 1 || big_endian_at(*record, 4) != length)
            return false;
    }
    return true;
}

enum class Cut { none, back, written_since };

// What the start does to a file the append wrote: nothing (it is as it
// was, or gone), cut it back, or leave it, as it was written since.
// `shp`: the .shp as recorded, which an .shx must index, when the .shp is
// cut back too.
Cut cut_of(const AppendedFile& recorded, const AppendedFile* shp, bool& head)
{
    head = false;
    const std::optional<AppendedFile> now = file_now(recorded.path);
    if (!now)
        return Cut::none;  // gone, or no file: nothing of the append to cut
    if (now->id.size == recorded.id.size && now->tail == recorded.tail)
        return Cut::none;
    if (!win::same_file(recorded.id, now->id) || now->id.size < recorded.id.size)
        return Cut::written_since;
    if (now->head == recorded.head)
        return old_end_as_left(recorded) ? Cut::back : Cut::written_since;
    head = true;
    return shp && has_extension(recorded.path, L".SHX") && index_of_old_shapes(recorded, *shp) ? Cut::back
                                                                                               : Cut::written_since;
}

void finish_record(RecordEntry& entry, std::vector<std::wstring>& notes)
{
    const fs::path& path = entry.path;
    if (entry.odd != RecordEntry::Odd::none) {
        notes.push_back(com::quoted_path(path) + L" is not a record of an append; it was left alone.");
        return;
    }
    // Held by an append that runs now.
    if (entry.alive)
        return;
    const std::optional<Appended> appended = entry.text ? parse_record(*entry.text) : std::nullopt;
    if (!appended) {
        notes.push_back(L"The record " + com::quoted_path(path) + L" of an append cannot be read; nothing was changed.");
        return;
    }
    if (appended->host != record_host()) {
        notes.push_back(L"The record " + com::quoted_path(path) + L" of an append was left to the computer that made it.");
        return;
    }
    bool whole = true;
    bool cut = false;
    if (!appended->finished) {
        // The .shp first: the .shx is an index of it.
        std::vector<const AppendedFile*> files;
        const AppendedFile* shp = nullptr;
        for (const AppendedFile& file : appended->files)
            if (has_extension(file.path, L".SHX"))
                files.push_back(&file);
            else
                files.insert(files.begin(), &file);
        for (const AppendedFile* file : files) {
            bool head = false;
            bool as_before = true;
            switch (cut_of(*file, shp, head)) {
            case Cut::none:
                break;
            case Cut::back:
                as_before = write_back(*file, head, notes);
                cut |= as_before;
                break;
            case Cut::written_since:
                notes.push_back(com::quoted_path(file->path) +
                                L" was written since an append that did not finish; it was left as it is.");
                as_before = false;
                break;
            }
            whole = whole && as_before;
            if (as_before && has_extension(file->path, L".SHP"))
                shp = file;
        }
    }
    if (whole && cut)
        notes.push_back(L"The rows an append that did not finish had written into " +
                        com::quoted_path(appended->files.front().path.parent_path()) + L" were taken out again.");
    entry.remove();
}

}  // namespace

AppendRecord::AppendRecord(const fs::path& folder, const std::wstring& base_name)
{
    std::vector<AppendedFile> files;
    for (const fs::path& file : shapefile_own_files(folder, base_name)) {
        const std::wstring extension = com::path_text(file.extension());
        if (extension != L".shp" && extension != L".shx" && extension != L".dbf")
            continue;
        const std::optional<AppendedFile> found = file_now(file);
        if (!found)
            raise(E_FAIL, L"Cannot read " + com::quoted_path(file) + L" before appending to it.");
        files.push_back(*found);
    }
    const NewRecord record = store().make(record_suffix, record_text(files));
    if (record.descriptor < 0)
        raise(E_FAIL, L"Cannot record the append in " + com::quoted_path(record.path) + L": " +
                          system_error_text(record.error) + L".");
    descriptor_ = record.descriptor;
    path_ = record.path;
    files_ = std::move(files);
}

AppendRecord::~AppendRecord()
{
    // A record whose removal fails must not have a start take the rows out
    // or warn of them: it says first that the append ended.
    if (!kept_) {
        const std::string finished = record_text(files_, true);
        if (store().rewrite(descriptor_, path_, finished)) {
            ::unlink(path_.c_str());
        } else {
            // Whether the folder holds the finished record is unsure: it is
            // written once more and left for the next start, which syncs its
            // removal. An unfinished record it cannot replace stays too: a
            // start leaves files whose headers count the new rows as they are.
            store().rewrite(descriptor_, path_, finished);
        }
    }
    ::close(descriptor_);
}

bool AppendRecord::take_back(std::vector<std::wstring>& notes)
{
    bool back = true;
    for (const AppendedFile& file : files_) {
        const std::optional<win::file_identity> now = win::regular_file_identity(file.path);
        if (!now || !win::same_file(file.id, *now) || now->size < file.id.size) {
            notes.push_back(com::quoted_path(file.path) + L" is not the file the append wrote to; it was left as it is.");
            back = false;
            continue;
        }
        back = write_back(file, true, notes) && back;
    }
    kept_ = !back;
    return back;
}

std::vector<std::wstring> finish_interrupted_appends()
{
    std::vector<std::wstring> notes;
    store().pass([&](RecordEntry& entry) { finish_record(entry, notes); });
    return notes;
}

}  // namespace gdb
