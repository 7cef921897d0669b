#pragma once
// The settings of the fault shim, a library preloaded (LD_PRELOAD) into a
// real program so that a test can count each file-system step the program
// takes in chosen folders and kill or fail it at one of them. The library
// itself is fault_shim.cpp; a test sets these variables for one child.
//
// A step is a call whose path, or whose file descriptor's path, lies in or
// under a watched folder: rename, renameat, renameat2, unlink, unlinkat,
// remove, rmdir, mkdir, mkdirat, truncate, an open (or fopen) that creates
// or truncates, fsync, fdatasync, ftruncate, copy_file_range, sendfile, and
// write, pwrite, writev, pwritev and fwrite. Writes come in runs: a file's
// first write since the last step that was no write is a step, its further
// writes in that run are part of it, so a sweep meets every file's writes
// without meeting each block of a large one.
#include <filesystem>
#include <string>
#include <vector>

namespace velkor::test::fault_shim {

// Folders watched, ':'-separated absolute paths. Unset: the shim does nothing.
inline constexpr const char* watch_variable = "VELKOR_FAULT_WATCH";
// A file each step is appended to, one line "KIND PATH" each.
inline constexpr const char* log_variable = "VELKOR_FAULT_LOG";
// The step (from 1) the mode acts at.
inline constexpr const char* at_variable = "VELKOR_FAULT_AT";
// What happens at that step (the names below).
inline constexpr const char* mode_variable = "VELKOR_FAULT_MODE";
// Write calls counted each on its own, apart from the steps: a file each
// write call to a watched file is appended to ("CALL SIZE POSITION
// zeros|data PATH"), and the write call (from 1) that fails once with the
// mode, eio, enospc or flush_eio, or that the process is killed before or
// after (kill_before, kill_after), while no step does; in second_program
// mode that write call waits for the second program instead, and then goes.
inline constexpr const char* write_log_variable = "VELKOR_FAULT_WRITE_LOG";
inline constexpr const char* write_at_variable = "VELKOR_FAULT_WRITE_AT";
// Openings of watched folders to read their names (opendir, or an open of
// a folder), counted on their own, apart from the steps: a file each is
// appended to ("opendir PATH"), and the opening (from 1) that fails once
// with the mode, eio or enospc.
inline constexpr const char* folder_log_variable = "VELKOR_FAULT_FOLDER_LOG";
inline constexpr const char* folder_at_variable = "VELKOR_FAULT_FOLDER_AT";
// The shell command line of the second_program mode.
inline constexpr const char* second_program_variable = "VELKOR_FAULT_SECOND_PROGRAM";

enum class Mode {
    // SIGKILL just before the step, or right after it is done.
    kill_before,
    kill_after,
    // The step fails once with EIO, or with ENOSPC, and changes nothing.
    eio,
    enospc,
    // From the step on, the first watched folder and all below it are
    // read-only as by chmod: names cannot be made, removed or renamed there
    // (EACCES); files already there stay writable.
    read_only,
    // Just before the step, another program runs (the second program's
    // command line, by /bin/sh, without the shim, with VELKOR_RUN_PID set
    // to the run's process) and the step waits for its end.
    second_program,
    // The write call (VELKOR_FAULT_WRITE_AT) fails with EIO where the
    // system fails it: a write to a descriptor at once; an fwrite, whose
    // bytes the C library holds in the stream's buffer, at the flush that
    // carries them, which drops them: the fwrite goes through, its bytes
    // never reach the file, and the stream's next fflush, fseek or fclose
    // fails with EIO.
    flush_eio,
};

inline const char* mode_name(Mode mode)
{
    switch (mode) {
    case Mode::kill_before:
        return "kill_before";
    case Mode::kill_after:
        return "kill_after";
    case Mode::eio:
        return "eio";
    case Mode::enospc:
        return "enospc";
    case Mode::read_only:
        return "read_only";
    case Mode::second_program:
        return "second_program";
    case Mode::flush_eio:
        return "flush_eio";
    }
    return "";
}

inline bool is_kill(Mode mode)
{
    return mode == Mode::kill_before || mode == Mode::kill_after;
}

// The shared library to preload.
std::filesystem::path library();

// One step as logged: its call and its path.
struct Step {
    std::string call;
    std::string path;
};
std::vector<Step> read_log(const std::filesystem::path& log);

// One write call as logged.
struct WriteCall {
    std::string call;
    std::size_t size = 0;
    // Where it starts in its file; -1 when unknown.
    long long position = -1;
    // Every byte it wrote is zero.
    bool zeros = false;
    std::string path;
};
std::vector<WriteCall> read_write_log(const std::filesystem::path& log);

// The write calls (numbered from 1) to fail each on its own: the first of
// each kind that is no bulk row write (one at the start of its file, as a
// header is; one of 64 bytes or fewer; zeros, as a page made ready for row
// offsets or a row blanked), told apart by file, size (not for zeros past
// the start) and kind, and the last write to each file. Few, and the same
// for the same run.
std::vector<long> distinct_write_calls(const std::vector<WriteCall>& writes);

}  // namespace velkor::test::fault_shim
