/*
 * Starts the SQLite client as a child process with its standard output on a pipe, reads that pipe
 * to its end, reaps the child and hands back what it printed. The exit status is collected but not
 * looked at, so a failed statement shows only in the returned text.
 */
#include "tests/support/sqlite_client.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

extern char** environ;

namespace velkor::test {

std::string run_sqlite_client(const std::filesystem::path& gpkg, const std::string& statements)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the SQLite client");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string program = VELKOR_SQLITE_CLIENT_PATH;
    const std::string file = gpkg.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str())};
    if (!statements.empty())
        argv.push_back(const_cast<char*>(statements.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held its own write end open, the read loop below would not see end of file.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The client ends its answer with a newline; "ok\n" becomes "ok", which callers can compare
    // directly.
    while (!said.empty() && said.back() == '\n')
        said.pop_back();
    return said;
}

}  // namespace velkor::test
