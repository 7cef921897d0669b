// The preloaded fault shim (tests/support/fault_shim.h): each call below
// stands before the C library's, counts the steps in the watched folders and
// acts at the one asked for. Without VELKOR_FAULT_WATCH every call goes
// straight through.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

enum class Mode { none, kill_before, kill_after, eio, enospc, read_only, second_program, flush_eio };

// What a step does to the folder: changes a name in it, or writes a file.
enum class Change { name, data };

struct Settings {
    std::vector<std::string> folders;
    int log = -1;
    long at = 0;
    Mode mode = Mode::none;
    // Each write call counted on its own, apart from the steps.
    int write_log = -1;
    long write_at = 0;
    // The shell command line another program runs by at the step.
    std::string second_program;
    // Each opening of a watched folder to read its names, counted on its own.
    int folder_log = -1;
    long folder_at = 0;
};

template <class Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

Mode mode_of(const char* text)
{
    const std::string_view name = text ? text : "";
    if (name == "kill_before")
        return Mode::kill_before;
    if (name == "kill_after")
        return Mode::kill_after;
    if (name == "eio")
        return Mode::eio;
    if (name == "enospc")
        return Mode::enospc;
    if (name == "read_only")
        return Mode::read_only;
    if (name == "second_program")
        return Mode::second_program;
    if (name == "flush_eio")
        return Mode::flush_eio;
    return Mode::none;
}

Settings read_settings()
{
    Settings s;
    const char* watch = std::getenv("VELKOR_FAULT_WATCH");
    if (!watch || !*watch)
        return s;
    std::string list = watch;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        std::string folder = list.substr(start, end - start);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!folder.empty())
            s.folders.push_back(folder);
        start = end + 1;
    }
    if (const char* at = std::getenv("VELKOR_FAULT_AT"))
        s.at = std::atol(at);
    s.mode = mode_of(std::getenv("VELKOR_FAULT_MODE"));
    if (const char* log = std::getenv("VELKOR_FAULT_LOG"))
        s.log = static_cast<int>(
            ::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (const char* line = std::getenv("VELKOR_FAULT_SECOND_PROGRAM"))
        s.second_program = line;
    if (const char* at = std::getenv("VELKOR_FAULT_WRITE_AT"))
        s.write_at = std::atol(at);
    if (const char* at = std::getenv("VELKOR_FAULT_FOLDER_AT"))
        s.folder_at = std::atol(at);
    if (const char* log = std::getenv("VELKOR_FAULT_FOLDER_LOG"))
        s.folder_log = static_cast<int>(
            ::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (const char* log = std::getenv("VELKOR_FAULT_WRITE_LOG"))
        s.write_log = static_cast<int>(
            ::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    return s;
}

Settings& current_settings()
{
    static Settings read = read_settings();
    return read;
}

const Settings& settings()
{
    return current_settings();
}

// The watched folder `path` lies in (its index), or -1.
int watched(std::string_view path)
{
    const auto& folders = settings().folders;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string& folder = folders[i];
        if (path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/'))
            return static_cast<int>(i);
    }
    return -1;
}

// `path` made absolute against the folder `at` stands for, with "//" and
// "/./" taken out; ".." is left (no path of ours uses it).
std::string absolute(int at, const char* path)
{
    std::string full;
    if (path[0] != '/') {
        char base[4096] = {};
        if (at == AT_FDCWD) {
            if (!::getcwd(base, sizeof base - 1))
                return path;
        } else {
            const std::string link = "/proc/self/fd/" + std::to_string(at);
            if (::readlink(link.c_str(), base, sizeof base - 1) < 0)
                return path;
        }
        full = std::string(base) + "/";
    }
    full += path;
    std::string clean;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '/' && !clean.empty() && clean.back() == '/')
            continue;
        if (full[i] == '.' && !clean.empty() && clean.back() == '/' && (i + 1 == full.size() || full[i + 1] == '/')) {
            ++i;
            continue;
        }
        clean += full[i];
    }
    return clean;
}

// What the shim counts and tracks in this process.
struct State {
    std::mutex lock;
    long steps = 0;
    long writes = 0;
    long folder_opens = 0;
    // The files written since the last step that was no write.
    std::vector<int> writing;
    bool read_only = false;
    // The open files of watched folders: their paths, by descriptor. Kept
    // small, as a fork of the explorer's starter clears it at each run and
    // every page a fork touches costs.
    std::unordered_map<int, std::string> files;
    // A stream whose buffered bytes a failed flush lost: the error its next
    // flush, seek or close reports, by descriptor.
    std::unordered_map<int, int> failed_flushes;
};

State& state()
{
    static State* shared = new State;
    return *shared;
}

void log_step(const char* call, const std::string& path)
{
    const int log = settings().log;
    if (log < 0)
        return;
    const std::string line = std::string(call) + " " + path + "\n";
    ::syscall(SYS_write, log, line.data(), line.size());
}

// Runs the command line with /bin/sh, without the shim, and waits for it
// to end: another program acting on the same files while this one stands
// still at a step. VELKOR_RUN_PID tells it this run's process.
void run_second_program(const std::string& line)
{
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("LD_PRELOAD=") &&
            !std::string_view(*entry).starts_with("VELKOR_FAULT_"))
            environment.push_back(*entry);
    // So that it can look at what this run holds open.
    std::string run = "VELKOR_RUN_PID=" + std::to_string(::getpid());
    environment.push_back(run.data());
    environment.push_back(nullptr);
    std::string command = line;
    char shell[] = "/bin/sh";
    char flag[] = "-c";
    char* arguments[] = {shell, flag, command.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, shell, nullptr, nullptr, arguments, environment.data()) != 0)
        return;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// What becomes of one step.
enum class Step { go, fail, go_then_die };

// Counts a step on `path` in watched folder `folder` (a write when `fd` is
// not -1) and says what becomes of it; `error` is what a failing step sets.
Step count(const char* call, const std::string& path, int folder, Change change, int fd, int& error)
{
    const Settings& s = settings();
    State& shared = state();
    const std::lock_guard hold(shared.lock);
    // A further write to a file of the same run of writes.
    if (fd >= 0 && std::find(shared.writing.begin(), shared.writing.end(), fd) != shared.writing.end())
        return Step::go;
    if (fd >= 0)
        shared.writing.push_back(fd);
    else
        shared.writing.clear();
    const long number = ++shared.steps;
    log_step(call, path);
    if (number == s.at) {
        switch (s.mode) {
        case Mode::kill_before:
            ::kill(::getpid(), SIGKILL);
            break;
        case Mode::kill_after:
            return Step::go_then_die;
        case Mode::eio:
            error = EIO;
            return Step::fail;
        case Mode::enospc:
            error = ENOSPC;
            return Step::fail;
        case Mode::read_only:
            shared.read_only = true;
            break;
        case Mode::second_program:
            run_second_program(s.second_program);
            break;
        case Mode::flush_eio:
        case Mode::none:
            break;
        }
    }
    if (shared.read_only && change == Change::name && folder == 0) {
        error = EACCES;
        return Step::fail;
    }
    return Step::go;
}

// One write call as the write log and VELKOR_FAULT_WRITE_AT see it.
struct WriteCall {
    std::size_t size = 0;
    // Where it starts in the file; -1 when unknown.
    long long position = -1;
    // Every byte it writes is zero (a page made ready for offsets).
    bool zeros = false;
};

bool all_zero(const void* buffer, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    return buffer && size > 0 && bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0;
}

// What becomes of a write call counted on its own.
enum class WriteFate { go, fail, go_then_die };

// Counts a write call on its own and says whether it fails, setting
// `error`, or the process dies at it (before it, here, or after it).
WriteFate write_call_fate(const char* call, const std::string& path, const WriteCall& write, int& error)
{
    const Settings& s = settings();
    if (s.write_log < 0 && s.write_at == 0)
        return WriteFate::go;
    State& shared = state();
    long number = 0;
    {
        const std::lock_guard hold(shared.lock);
        number = ++shared.writes;
    }
    if (s.write_log >= 0) {
        const std::string line = std::string(call) + " " + std::to_string(write.size) + " " +
            std::to_string(write.position) + " " + (write.zeros ? "zeros" : "data") + " " + path + "\n";
        ::syscall(SYS_write, s.write_log, line.data(), line.size());
    }
    if (number != s.write_at)
        return WriteFate::go;
    switch (s.mode) {
    case Mode::eio:
    case Mode::flush_eio: error = EIO; return WriteFate::fail;
    case Mode::enospc: error = ENOSPC; return WriteFate::fail;
    case Mode::kill_before: ::kill(::getpid(), SIGKILL); return WriteFate::go;
    case Mode::kill_after: return WriteFate::go_then_die;
    case Mode::second_program: run_second_program(s.second_program); return WriteFate::go;
    default: return WriteFate::go;
    }
}

// Counts an opening of the watched folder `path` to read its names, on its
// own, and says whether it fails, setting `error`.
bool folder_open_fails(const std::string& path, int& error)
{
    const Settings& s = settings();
    if ((s.folder_log < 0 && s.folder_at == 0) || watched(path) < 0)
        return false;
    State& shared = state();
    long number = 0;
    {
        const std::lock_guard hold(shared.lock);
        number = ++shared.folder_opens;
    }
    if (s.folder_log >= 0) {
        const std::string line = "opendir " + path + "\n";
        ::syscall(SYS_write, s.folder_log, line.data(), line.size());
    }
    if (number != s.folder_at)
        return false;
    if (s.mode == Mode::eio || s.mode == Mode::flush_eio)
        error = EIO;
    else if (s.mode == Mode::enospc)
        error = ENOSPC;
    else
        return false;
    return true;
}

// The error a failed flush left for the stream on `fd` to report, once; 0
// when none.
int take_failed_flush(int fd)
{
    State& shared = state();
    const std::lock_guard hold(shared.lock);
    const auto failed = shared.failed_flushes.find(fd);
    if (failed == shared.failed_flushes.end())
        return 0;
    const int error = failed->second;
    shared.failed_flushes.erase(failed);
    return error;
}

// Runs `go` as a step on `path` unless the step says otherwise.
template <class Result, class Go>
Result step(const char* call, const std::string& path, Change change, int fd, Result failed, Go go)
{
    const int folder = watched(path);
    if (folder < 0)
        return go();
    int error = 0;
    const Step next = count(call, path, folder, change, fd, error);
    if (next == Step::fail) {
        errno = error;
        return failed;
    }
    const Result result = go();
    if (next == Step::go_then_die)
        ::kill(::getpid(), SIGKILL);
    return result;
}

// A step that changes names: its path, and a second path when it has one.
template <class Go>
int name_step(const char* call, int at, const char* path, int second_at, const char* second, Go go)
{
    if (settings().folders.empty() || !path)
        return go();
    std::string full = absolute(at, path);
    if (watched(full) < 0 && second) {
        std::string other = absolute(second_at, second);
        if (watched(other) >= 0)
            full = std::move(other);
    }
    return step(call, full, Change::name, -1, -1, go);
}

// A step that changes the data of a file named by its path.
template <class Go>
int path_data_step(const char* call, const char* path, Go go)
{
    if (settings().folders.empty() || !path)
        return go();
    return step(call, absolute(AT_FDCWD, path), Change::data, -1, -1, go);
}

void track(int fd, const std::string& path)
{
    if (fd < 0)
        return;
    const bool in_watched = watched(path) >= 0;
    State& shared = state();
    const std::lock_guard hold(shared.lock);
    if (in_watched)
        shared.files[fd] = path;
    else
        shared.files.erase(fd);
    std::erase(shared.writing, fd);
    shared.failed_flushes.erase(fd);
}

// The path of an open watched file, or "".
std::string path_of(int fd)
{
    if (fd < 0 || settings().folders.empty())
        return {};
    State& shared = state();
    const std::lock_guard hold(shared.lock);
    const auto file = shared.files.find(fd);
    return file != shared.files.end() ? file->second : std::string();
}

// A step on an open file: a write (`write` set), a sync, a cut.
template <class Result, class Go>
Result file_step(const char* call, int fd, bool write, Result failed, Go go)
{
    const std::string path = path_of(fd);
    if (path.empty())
        return go();
    return step(call, path, Change::data, write ? fd : -1, failed, go);
}

// A write call: a step as above, and a write counted on its own. A write
// into a stream's buffer (`buffered`, with what the call returns when it
// goes through) that fails in the flush_eio mode fails as the flush that
// carries its bytes fails: the call goes through, its bytes never reach the
// file, and the stream's next flush, seek or close reports the error.
template <class Result, class Go>
Result write_step(const char* call, int fd, const WriteCall& write, Result failed, Go go,
                  std::optional<Result> buffered = std::nullopt)
{
    const std::string path = path_of(fd);
    if (path.empty())
        return go();
    int error = 0;
    const WriteFate fate = write_call_fate(call, path, write, error);
    if (fate == WriteFate::fail) {
        if (buffered && settings().mode == Mode::flush_eio) {
            State& shared = state();
            const std::lock_guard hold(shared.lock);
            shared.failed_flushes[fd] = error;
            return *buffered;
        }
        errno = error;
        return failed;
    }
    const Result result = step(call, path, Change::data, fd, failed, go);
    if (fate == WriteFate::go_then_die)
        ::kill(::getpid(), SIGKILL);
    return result;
}

long long position_of(int fd)
{
    return static_cast<long long>(::lseek(fd, 0, SEEK_CUR));
}

std::size_t total_size(const struct iovec* parts, int count)
{
    std::size_t size = 0;
    for (int i = 0; i < count; ++i)
        size += parts[i].iov_len;
    return size;
}

// An open: a step when it creates or truncates; the file is tracked.
template <class Go>
int open_step(const char* call, int at, const char* path, int flags, Go go)
{
    if (settings().folders.empty() || !path)
        return go();
    const std::string full = absolute(at, path);
    int fd = -1;
    int error = 0;
    if ((flags & O_DIRECTORY) != 0 && folder_open_fails(full, error)) {
        errno = error;
        return -1;
    }
    if ((flags & (O_CREAT | O_TRUNC)) != 0 && watched(full) >= 0) {
        struct stat seen {};
        const bool exists = ::stat(full.c_str(), &seen) == 0;
        // Creating a name changes the folder; truncating a file only its data.
        fd = step(call, full, (flags & O_CREAT) != 0 && !exists ? Change::name : Change::data, -1, -1, go);
    } else {
        fd = go();
    }
    // A template's name is known once the file is made.
    if (fd >= 0)
        track(fd, absolute(at, path));
    return fd;
}

int mode_argument(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, int) : 0;
}

int open_flags_of(const char* mode)
{
    const std::string_view text = mode ? mode : "";
    int flags = 0;
    if (text.find('w') != std::string_view::npos)
        flags = O_CREAT | O_TRUNC;
    else if (text.find('a') != std::string_view::npos)
        flags = O_CREAT;
    return flags;
}

template <class Open>
FILE* fopen_step(const char* call, const char* path, const char* mode, Open go)
{
    if (settings().folders.empty() || !path)
        return go();
    FILE* opened = nullptr;
    open_step(call, AT_FDCWD, path, open_flags_of(mode), [&] {
        opened = go();
        return opened ? ::fileno(opened) : -1;
    });
    return opened;
}

}  // namespace

#define VELKOR_REAL(name, type) static const auto next = real<type>(name)

// Each override is declared as glibc declares the call: noexcept
// only where glibc declares the call so. The others may be cancellation
// points, which a cancelled thread unwinds through; clang refuses a mismatch.
extern "C" {

// Reads the settings again from the environment, for a process forked from
// one that read them before its fault was chosen (the explorer's starter).
__attribute__((visibility("default"))) void velkor_fault_shim_reload()
{
    Settings& s = current_settings();
    if (s.log >= 0)
        ::syscall(SYS_close, s.log);
    if (s.write_log >= 0)
        ::syscall(SYS_close, s.write_log);
    if (s.folder_log >= 0)
        ::syscall(SYS_close, s.folder_log);
    s = read_settings();
    State& shared = state();
    const std::lock_guard hold(shared.lock);
    shared.steps = 0;
    shared.writes = 0;
    shared.folder_opens = 0;
    shared.writing.clear();
    shared.read_only = false;
    shared.files.clear();
    shared.failed_flushes.clear();
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int mode = mode_argument(flags, arguments);
    va_end(arguments);
    VELKOR_REAL("open", int (*)(const char*, int, ...));
    return open_step("open", AT_FDCWD, path, flags, [&] { return next(path, flags, mode); });
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int mode = mode_argument(flags, arguments);
    va_end(arguments);
    VELKOR_REAL("open64", int (*)(const char*, int, ...));
    return open_step("open", AT_FDCWD, path, flags, [&] { return next(path, flags, mode); });
}

int openat(int at, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int mode = mode_argument(flags, arguments);
    va_end(arguments);
    VELKOR_REAL("openat", int (*)(int, const char*, int, ...));
    return open_step("openat", at, path, flags, [&] { return next(at, path, flags, mode); });
}

int openat64(int at, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int mode = mode_argument(flags, arguments);
    va_end(arguments);
    VELKOR_REAL("openat64", int (*)(int, const char*, int, ...));
    return open_step("openat", at, path, flags, [&] { return next(at, path, flags, mode); });
}

int __open_2(const char* path, int flags) noexcept
{
    VELKOR_REAL("__open_2", int (*)(const char*, int));
    return open_step("open", AT_FDCWD, path, flags, [&] { return next(path, flags); });
}

int __open64_2(const char* path, int flags) noexcept
{
    VELKOR_REAL("__open64_2", int (*)(const char*, int));
    return open_step("open", AT_FDCWD, path, flags, [&] { return next(path, flags); });
}

int creat(const char* path, mode_t mode)
{
    VELKOR_REAL("creat", int (*)(const char*, mode_t));
    return open_step("creat", AT_FDCWD, path, O_CREAT | O_TRUNC, [&] { return next(path, mode); });
}

int creat64(const char* path, mode_t mode)
{
    VELKOR_REAL("creat64", int (*)(const char*, mode_t));
    return open_step("creat", AT_FDCWD, path, O_CREAT | O_TRUNC, [&] { return next(path, mode); });
}

FILE* fopen(const char* path, const char* mode)
{
    VELKOR_REAL("fopen", FILE* (*)(const char*, const char*));
    return fopen_step("fopen", path, mode, [&] { return next(path, mode); });
}

FILE* fopen64(const char* path, const char* mode)
{
    VELKOR_REAL("fopen64", FILE* (*)(const char*, const char*));
    return fopen_step("fopen", path, mode, [&] { return next(path, mode); });
}

// A temporary file made from a template: a step that makes a name.
int mkostemps(char* path, int suffix, int flags)
{
    VELKOR_REAL("mkostemps", int (*)(char*, int, int));
    return open_step("mkostemps", AT_FDCWD, path, O_CREAT, [&] { return next(path, suffix, flags); });
}

int mkstemp(char* path)
{
    return mkostemps(path, 0, 0);
}

int mkstemp64(char* path)
{
    return mkostemps(path, 0, 0);
}

int mkostemp(char* path, int flags)
{
    return mkostemps(path, 0, flags);
}

int mkostemp64(char* path, int flags)
{
    return mkostemps(path, 0, flags);
}

int mkstemps(char* path, int suffix)
{
    return mkostemps(path, suffix, 0);
}

// An opening of a folder to read its names: counted apart from the steps.
DIR* opendir(const char* path)
{
    VELKOR_REAL("opendir", DIR* (*)(const char*));
    int error = 0;
    if (!settings().folders.empty() && folder_open_fails(absolute(AT_FDCWD, path), error)) {
        errno = error;
        return nullptr;
    }
    return next(path);
}

int closedir(DIR* folder)
{
    VELKOR_REAL("closedir", int (*)(DIR*));
    if (!settings().folders.empty())
        track(::dirfd(folder), {});
    return next(folder);
}

int close(int fd)
{
    VELKOR_REAL("close", int (*)(int));
    if (!settings().folders.empty())
        track(fd, {});
    return next(fd);
}

int fclose(FILE* stream)
{
    VELKOR_REAL("fclose", int (*)(FILE*));
    const int failed = stream ? take_failed_flush(::fileno(stream)) : 0;
    if (stream && !settings().folders.empty())
        track(::fileno(stream), {});
    const int result = next(stream);
    if (failed == 0)
        return result;
    errno = failed;
    return EOF;
}

ssize_t write(int fd, const void* buffer, size_t size)
{
    VELKOR_REAL("write", ssize_t (*)(int, const void*, size_t));
    const bool watched_file = !path_of(fd).empty();
    const WriteCall call{size, watched_file ? position_of(fd) : -1, watched_file && all_zero(buffer, size)};
    return write_step("write", fd, call, ssize_t(-1), [&] { return next(fd, buffer, size); });
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    VELKOR_REAL("pwrite", ssize_t (*)(int, const void*, size_t, off_t));
    const bool watched_file = !path_of(fd).empty();
    return write_step("pwrite", fd, {size, offset, watched_file && all_zero(buffer, size)}, ssize_t(-1),
                      [&] { return next(fd, buffer, size, offset); });
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    VELKOR_REAL("pwrite64", ssize_t (*)(int, const void*, size_t, off64_t));
    const bool watched_file = !path_of(fd).empty();
    return write_step("pwrite", fd, {size, offset, watched_file && all_zero(buffer, size)}, ssize_t(-1),
                      [&] { return next(fd, buffer, size, offset); });
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    VELKOR_REAL("writev", ssize_t (*)(int, const struct iovec*, int));
    const WriteCall call{total_size(parts, count), path_of(fd).empty() ? -1 : position_of(fd), false};
    return write_step("writev", fd, call, ssize_t(-1), [&] { return next(fd, parts, count); });
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    VELKOR_REAL("pwritev", ssize_t (*)(int, const struct iovec*, int, off_t));
    return write_step("pwritev", fd, {total_size(parts, count), offset, false}, ssize_t(-1),
                      [&] { return next(fd, parts, count, offset); });
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    VELKOR_REAL("fwrite", size_t (*)(const void*, size_t, size_t, FILE*));
    if (!stream)
        return next(buffer, size, count, stream);
    const int fd = ::fileno(stream);
    const bool watched_file = !path_of(fd).empty();
    const WriteCall call{size * count, watched_file ? static_cast<long long>(::ftello(stream)) : -1,
                         watched_file && all_zero(buffer, size * count)};
    return write_step("fwrite", fd, call, size_t(0), [&] { return next(buffer, size, count, stream); },
                      std::optional<size_t>(count));
}

// A stream's flush, seek and close report a failed flush of its bytes
// (flush_eio): the call is made, and fails with the error.
int fflush(FILE* stream)
{
    VELKOR_REAL("fflush", int (*)(FILE*));
    const int failed = stream ? take_failed_flush(::fileno(stream)) : 0;
    const int result = next(stream);
    if (failed == 0)
        return result;
    errno = failed;
    return EOF;
}

int fseek(FILE* stream, long offset, int whence)
{
    VELKOR_REAL("fseek", int (*)(FILE*, long, int));
    const int failed = stream ? take_failed_flush(::fileno(stream)) : 0;
    const int result = next(stream, offset, whence);
    if (failed == 0)
        return result;
    errno = failed;
    return -1;
}

int fseeko(FILE* stream, off_t offset, int whence)
{
    VELKOR_REAL("fseeko", int (*)(FILE*, off_t, int));
    const int failed = stream ? take_failed_flush(::fileno(stream)) : 0;
    const int result = next(stream, offset, whence);
    if (failed == 0)
        return result;
    errno = failed;
    return -1;
}

int fseeko64(FILE* stream, off64_t offset, int whence)
{
    VELKOR_REAL("fseeko64", int (*)(FILE*, off64_t, int));
    const int failed = stream ? take_failed_flush(::fileno(stream)) : 0;
    const int result = next(stream, offset, whence);
    if (failed == 0)
        return result;
    errno = failed;
    return -1;
}

int ftruncate(int fd, off_t length) noexcept
{
    VELKOR_REAL("ftruncate", int (*)(int, off_t));
    return file_step("ftruncate", fd, false, -1, [&] { return next(fd, length); });
}

int ftruncate64(int fd, off64_t length) noexcept
{
    VELKOR_REAL("ftruncate64", int (*)(int, off64_t));
    return file_step("ftruncate", fd, false, -1, [&] { return next(fd, length); });
}

int truncate(const char* path, off_t length) noexcept
{
    VELKOR_REAL("truncate", int (*)(const char*, off_t));
    return path_data_step("truncate", path, [&] { return next(path, length); });
}

int fsync(int fd)
{
    VELKOR_REAL("fsync", int (*)(int));
    return file_step("fsync", fd, false, -1, [&] { return next(fd); });
}

int fdatasync(int fd)
{
    VELKOR_REAL("fdatasync", int (*)(int));
    return file_step("fdatasync", fd, false, -1, [&] { return next(fd); });
}

ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset, size_t size,
                        unsigned int flags)
{
    VELKOR_REAL("copy_file_range", ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int));
    return file_step("copy_file_range", out, true, ssize_t(-1),
                     [&] { return next(in, in_offset, out, out_offset, size, flags); });
}

ssize_t sendfile(int out, int in, off_t* offset, size_t size) noexcept
{
    VELKOR_REAL("sendfile", ssize_t (*)(int, int, off_t*, size_t));
    return file_step("sendfile", out, true, ssize_t(-1), [&] { return next(out, in, offset, size); });
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t size) noexcept
{
    VELKOR_REAL("sendfile64", ssize_t (*)(int, int, off64_t*, size_t));
    return file_step("sendfile", out, true, ssize_t(-1), [&] { return next(out, in, offset, size); });
}

int rename(const char* from, const char* to) noexcept
{
    VELKOR_REAL("rename", int (*)(const char*, const char*));
    return name_step("rename", AT_FDCWD, from, AT_FDCWD, to, [&] { return next(from, to); });
}

int renameat(int from_at, const char* from, int to_at, const char* to) noexcept
{
    VELKOR_REAL("renameat", int (*)(int, const char*, int, const char*));
    return name_step("renameat", from_at, from, to_at, to, [&] { return next(from_at, from, to_at, to); });
}

int renameat2(int from_at, const char* from, int to_at, const char* to, unsigned int flags) noexcept
{
    VELKOR_REAL("renameat2", int (*)(int, const char*, int, const char*, unsigned int));
    return name_step("renameat2", from_at, from, to_at, to, [&] { return next(from_at, from, to_at, to, flags); });
}

int unlink(const char* path) noexcept
{
    VELKOR_REAL("unlink", int (*)(const char*));
    return name_step("unlink", AT_FDCWD, path, AT_FDCWD, nullptr, [&] { return next(path); });
}

int unlinkat(int at, const char* path, int flags) noexcept
{
    VELKOR_REAL("unlinkat", int (*)(int, const char*, int));
    return name_step("unlinkat", at, path, AT_FDCWD, nullptr, [&] { return next(at, path, flags); });
}

int remove(const char* path) noexcept
{
    VELKOR_REAL("remove", int (*)(const char*));
    return name_step("remove", AT_FDCWD, path, AT_FDCWD, nullptr, [&] { return next(path); });
}

int rmdir(const char* path) noexcept
{
    VELKOR_REAL("rmdir", int (*)(const char*));
    return name_step("rmdir", AT_FDCWD, path, AT_FDCWD, nullptr, [&] { return next(path); });
}

int mkdir(const char* path, mode_t mode) noexcept
{
    VELKOR_REAL("mkdir", int (*)(const char*, mode_t));
    return name_step("mkdir", AT_FDCWD, path, AT_FDCWD, nullptr, [&] { return next(path, mode); });
}

int mkdirat(int at, const char* path, mode_t mode) noexcept
{
    VELKOR_REAL("mkdirat", int (*)(int, const char*, mode_t));
    return name_step("mkdirat", at, path, AT_FDCWD, nullptr, [&] { return next(at, path, mode); });
}

}  // extern "C"
