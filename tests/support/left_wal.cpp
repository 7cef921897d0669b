/*
 * Both leave_ functions start the writer program as a child process, wait for the line it prints,
 * then kill and reap it, so its files stay as they were at that moment. The child gets the file
 * and a mode: none for WAL frames, "journal" for a rollback journal. geopackage_files only reads,
 * so two of its results can be compared to see whether a step changed a file.
 */
#include "tests/support/left_wal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace velkor::test {

namespace {

void run_killed_writer(const std::filesystem::path& gpkg, const char* mode)
{
    // O_CLOEXEC closes both pipe ends in the child; the copy that dup2 puts on its stdout lacks
    // the flag and survives.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the WAL writer");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string program = VELKOR_WAL_WRITER_PATH;
    const std::string file = gpkg.string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), const_cast<char*>(mode),
                          nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this write end is open, read() could never report end of file for a writer that exits
    // silently.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    std::string said;
    char buffer[64];
    for (ssize_t n; said.find('\n') == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    // SIGKILL cannot be caught, so the writer gets no chance to tidy up its files.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (said != "ready\n")
        throw std::runtime_error("the WAL writer failed on " + file);
}

}  // namespace

void leave_wal_frames(const std::filesystem::path& gpkg)
{
    run_killed_writer(gpkg, nullptr);
}

void leave_rollback_journal(const std::filesystem::path& gpkg)
{
    run_killed_writer(gpkg, "journal");
}

std::map<std::string, std::string> geopackage_files(const std::filesystem::path& gpkg)
{
    std::map<std::string, std::string> files;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path path = gpkg.string() + suffix;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        files[path.filename().string()] =
            std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

}  // namespace velkor::test
