/*
 * Holds a hive as a parsed tree beside the exact text it came from and serves loads and changes
 * from that pair. A load compares the file's stamp, then its bytes, and parses again only when the
 * bytes differ. A change outside a batch locks, reads, parses, applies, writes and replaces the
 * file in one go; a batch spreads these steps over begin_batch, any number of modify calls and
 * end_batch. The mutex guards the cache and batch fields between threads, while the lock file
 * orders writers in different processes.
 */
#include "platform/win/hive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"
#include "platform/win/hive_format.h"
#include "platform/win/hive_key.h"
#include "platform/win/registry_api.h"

namespace win {

namespace {

// Settings take kilobytes; a file of many megabytes would be read, parsed and
// written again by every change of every run.
constexpr std::size_t most_hive_megabytes = 16;
constexpr std::size_t most_hive_bytes = most_hive_megabytes * 1024 * 1024;

// Takes the code from errno when it runs, so it suits only calls that report failure through
// errno.
[[noreturn]] void throw_errno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

using win::file_descriptor;

// write may take less than it is given, so the loop goes on from where it stopped: of 10000 bytes,
// if the first call takes 4096, the next starts at offset 4096 with 5904 left. A call interrupted
// by a signal wrote nothing and is repeated.
void write_all(int fd, const std::string& text, const std::string& what)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw_errno(what);
        }
        written += static_cast<std::size_t>(n);
    }
}

// The folder for the hive, made private to the user when it is new.
void make_folder(const std::filesystem::path& folder)
{
    if (std::filesystem::is_directory(folder))
        return;
    // The parents get the default permissions; only the last folder is made with 0700. A folder
    // that already exists keeps the permissions it has.
    std::filesystem::create_directories(folder.parent_path());
    // EEXIST is accepted because another process may make the folder between the test above and
    // this call.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw_errno("cannot create the registry folder '" + folder.string() + "'");
}

}  // namespace

hive_file::hive_file(std::filesystem::path path, std::wstring root_name)
    : path_(std::move(path)), root_name_(std::move(root_name))
{
}

std::shared_ptr<const hive_key> hive_file::load()
{
    std::lock_guard lock(mutex_);
    // Inside a batch the caller shares the very tree being changed; modify sees that in the use
    // count and goes on with a copy.
    if (batch_depth_ > 0)
        return batch_root_;
    // Writers replace the file by rename, so an unchanged settled stamp means
    // unchanged bytes: every tool start reads the hive many times.
    const file_stamp stamp = settled_stamp();
    if (cached_root_ && stamp.known && stamp == cached_stamp_)
        return cached_root_;
    // The stamp was taken before this read. If the file is replaced in between, the new bytes are
    // kept under the old stamp, so the next load finds a different stamp and reads again; the
    // other order could keep old bytes under a new stamp.
    std::string bytes = read_bytes();
    // Equal bytes keep the tree already parsed. A failed parse throws before any cache field is
    // changed.
    if (!cached_root_ || bytes != cached_bytes_) {
        cached_root_ = parse(bytes);
        cached_bytes_ = std::move(bytes);
    }
    // An unknown stamp is stored too; it matches no known one, so the next load reads the file.
    cached_stamp_ = stamp;
    return cached_root_;
}

LSTATUS hive_file::modify(const std::function<LSTATUS(hive_key& root)>& change)
{
    std::lock_guard lock(mutex_);
    if (batch_depth_ > 0) {
        // A reader still holds the tree it loaded: change a copy.
        if (batch_root_.use_count() > 1)
            batch_root_ = parse(write_hive(*batch_root_, root_name_));
        // Nothing is written here: the status only goes back to the caller, and end_batch writes
        // whatever the tree then holds.
        return change(*batch_root_);
    }
    make_folder(path_.parent_path());

    // The lock is on a file of its own because replace_file renames a new file over the hive: a
    // lock on the hive itself would stay with the old inode, and a second writer could lock the
    // new one at the same time.
    const std::string lock_path = path_.string() + ".lock";
    file_descriptor lock_file(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock_file.get() < 0)
        throw_errno("cannot open the registry lock file '" + lock_path + "'");
    while (::flock(lock_file.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            throw_errno("cannot lock the registry file '" + path_.string() + "'");

    // Read again under the lock instead of taken from the cache, since another process may have
    // written after the last load.
    std::string bytes = read_bytes();
    std::unique_ptr<hive_key> root = parse(bytes);
    const LSTATUS status = change(*root);
    // Leaving here drops the tree, so a change that failed halfway reaches neither the file nor
    // the cache.
    if (status != ERROR_SUCCESS)
        return status;
    std::string text = write_hive(*root, root_name_);
    if (text != bytes)
        replace_file(text);
    // The stamp is left alone: after a write, the next load reads the file, finds these same bytes
    // and keeps this tree without parsing. Readers of the former tree keep it unchanged, as the
    // pointer is replaced and not the tree behind it.
    cached_bytes_ = std::move(text);
    cached_root_ = std::move(root);
    return status;
}

void hive_file::begin_batch()
{
    std::lock_guard lock(mutex_);
    // Only the outermost call locks and reads; the inner ones just count.
    if (batch_depth_ > 0) {
        ++batch_depth_;
        return;
    }
    make_folder(path_.parent_path());
    const std::string lock_path = path_.string() + ".lock";
    file_descriptor lock_file(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock_file.get() < 0)
        throw_errno("cannot open the registry lock file '" + lock_path + "'");
    while (::flock(lock_file.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            throw_errno("cannot lock the registry file '" + path_.string() + "'");
    std::string bytes = read_bytes();
    // Everything that can throw comes before the batch fields that mark it open. Until release()
    // hands the descriptor to batch_lock_, a failure closes it and leaves no batch begun.
    batch_root_ = parse(bytes);
    batch_bytes_ = std::move(bytes);
    batch_lock_ = lock_file.release();
    batch_depth_ = 1;
}

void hive_file::end_batch()
{
    std::lock_guard lock(mutex_);
    // An end without a begin does nothing. With a depth of 2, the first end lowers it to 1 and
    // returns, and the second one writes.
    if (batch_depth_ == 0 || --batch_depth_ > 0)
        return;
    // The lock goes with the descriptor, whatever happens while writing.
    file_descriptor lock_file(batch_lock_);
    batch_lock_ = -1;
    // The tree leaves the batch before anything below can throw. After a failed write the object
    // is out of the batch, its changes are dropped and loads show the file again.
    std::shared_ptr<hive_key> root = std::move(batch_root_);
    std::string text = write_hive(*root, root_name_);
    if (text != batch_bytes_)
        replace_file(text);
    cached_bytes_ = std::move(text);
    cached_root_ = std::move(root);
}

hive_file::file_stamp hive_file::settled_stamp() const
{
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0)
        return {};
    constexpr long long ns = 1000000000LL;
    const auto nanoseconds = [](const timespec& time) { return time.tv_sec * ns + time.tv_nsec; };
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // File times move in coarse ticks: a change within the tick of the last
    // one would keep the stamp.
    const long long newest = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    // With a newest time of 10.0 s, a call at 11.5 s gets an unknown stamp and one at 12.0 s a
    // known one. A file time in the future gives a negative difference and counts as unsettled as
    // well.
    if (nanoseconds(now) - newest < 2 * ns)
        return {};
    return {true,
            static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size),
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

std::string hive_file::read_bytes() const
{
    // A FIFO would block the open; the flag covers one swapped in after the test.
    if (is_special_file(path_))
        throw not_a_file();
    file_descriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        // A missing file gives empty text, which parses to a hive without keys or values.
        if (errno == ENOENT)
            return {};
        throw_errno("cannot read the registry file '" + path_.string() + "'");
    }
    // Asks about the file that was really opened, whatever the path names by now.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw not_a_file();
    if (static_cast<unsigned long long>(info.st_size) > most_hive_bytes)
        throw too_large();
    // Read in place, sized by the file: every start reads the hive, and a
    // bounce buffer and a growing copy touch twice the pages.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    // The spare byte in the buffer lets a file of unchanged size end without growing it: 100 bytes
    // fill 100 of 101, and the next read returns 0. A full buffer must grow before reading, as a
    // read into no room also returns 0 and would pass for the end.
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);  // grew since the stat
        const ssize_t n = ::read(file.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw_errno("cannot read the registry file '" + path_.string() + "'");
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
        // Checked again while reading, because the file may have grown past the size fstat gave.
        if (used > most_hive_bytes)
            throw too_large();
    }
    bytes.resize(used);
    return bytes;
}

hive_damaged hive_file::too_large() const
{
    return hive_damaged("the registry file '" + path_.string() + "' is larger than " +
                        std::to_string(most_hive_megabytes) +
                        " MB, far more than settings take; it is left as it is and nothing is written to it");
}

hive_damaged hive_file::not_a_file() const
{
    return hive_damaged("the registry file '" + path_.string() +
                        "' is not a regular file; it is left as it is and nothing is written to it");
}

// The parser knows only line numbers, so its error is thrown anew with the path added; other
// exceptions pass through unchanged.
std::unique_ptr<hive_key> hive_file::parse(const std::string& bytes) const
{
    try {
        return parse_hive(bytes, root_name_);
    } catch (const hive_damaged& damage) {
        throw hive_damaged("the registry file '" + path_.string() + "' is damaged (" + damage.what() +
                           "); it is left as it is and nothing is written to it");
    }
}

void hive_file::replace_file(const std::string& text) const
{
    // The temporary file lies in the hive's own folder because rename works only within one file
    // system. mkostemp writes the chosen name back into this string.
    std::string temp_path = path_.string() + ".XXXXXX";
    file_descriptor temp(::mkostemp(temp_path.data(), O_CLOEXEC));
    if (temp.get() < 0)
        throw_errno("cannot create a file beside the registry file '" + path_.string() + "'");
    try {
        write_all(temp.get(), text, "cannot write the registry file '" + path_.string() + "'");
        // The data must reach the disk before the rename; otherwise a crash could leave the hive's
        // name on a file whose contents were never stored.
        if (::fsync(temp.get()) != 0)
            throw_errno("cannot write the registry file '" + path_.string() + "'");
        // release() comes first so that the destructor does not close the descriptor a second
        // time. close may still report a late write error, which has to stop the rename.
        if (::close(temp.release()) != 0)
            throw_errno("cannot write the registry file '" + path_.string() + "'");
        if (::rename(temp_path.c_str(), path_.c_str()) != 0)
            throw_errno("cannot replace the registry file '" + path_.string() + "'");
    } catch (...) {
        ::unlink(temp_path.c_str());
        // The exception took its error code before unlink ran, so a failing unlink does not change
        // what the caller sees.
        throw;
    }
}

}  // namespace win
