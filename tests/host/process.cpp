/*
 * Starts a program with posix_spawn, sends its standard output and standard error to two files,
 * and collects its exit code. The constructor prepares the arguments, environment and, when asked,
 * a private registry folder, then spawns the child. The wait calls reap it and read both files
 * back. They share pid_, which is positive while there is a child still to reap and -1 afterwards;
 * the destructor relies on this to decide whether to kill.
 */
#include "tests/host/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <stdexcept>

#include "tests/geoprocessing/read_only_folder.h"

extern char** environ;

namespace velkorgp::test {
namespace {

std::string content(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

Process::Process(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const std::filesystem::path& own_registry, const std::string& name, const std::string& program,
                 const std::vector<std::string>& added_environment)
    : out_(folder / (name + ".out")), err_(folder / (name + ".err"))
{
    std::vector<std::string> all;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.insert(environment.end(), added_environment.begin(), added_environment.end());
    if (!own_registry.empty()) {
        std::filesystem::create_directories(own_registry);
        // Root is not held back by folder modes, so the child gives up root through setpriv. The
        // folder must change owner first, or the unprivileged child could not write its registry
        // there. setpriv replaces itself with the program, so pid_ still names the program.
        if (geteuid() == 0) {
            if (chown(own_registry.c_str(), gp::test::unprivileged_user, gp::test::unprivileged_user) != 0)
                throw std::runtime_error("cannot hand the registry folder over");
            const std::string id = std::to_string(gp::test::unprivileged_user);
            all = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
        }
        // An inherited or added entry of this name is dropped first, so that the child finds a
        // single value, the one for own_registry.
        std::erase_if(environment,
                      [](const std::string& entry) { return entry.rfind("VELKOR_REGISTRY_DIR=", 0) == 0; });
        environment.push_back("VELKOR_REGISTRY_DIR=" + own_registry.string());
    }
    all.push_back(program);
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `all` and `environment`, so neither vector may
    // change before posix_spawn returns. Both arrays must end with a null pointer.
    std::vector<char*> argv;
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn does not search PATH, so argv[0] has to be a usable path. It returns the error
    // number itself, with 0 for success.
    const int result = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        throw std::runtime_error("cannot start velkorgp");
}

Process::~Process()
{
    // A child that was already waited for is skipped, since the system may have given its number
    // to another process. The waitpid after the kill keeps a zombie from staying behind.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string Process::output_text() const
{
    return content(out_);
}

std::string Process::error_text() const
{
    return content(err_);
}

bool Process::running() const
{
    // WNOWAIT leaves the exit status in place for a later wait. With WNOHANG, si_pid stays 0 while
    // the child has not ended.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

Output Process::wait()
{
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A program that exits with 3 gives 3; one ended by a signal gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, content(out_), content(err_)};
}

// Looks every 50 ms, so the end may be noticed that much late. On a timeout pid_ is kept, and the
// caller can still wait again.
std::optional<Output> Process::wait_for(std::chrono::seconds bound)
{
    const auto give_up = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < give_up) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return Output{WIFEXITED(status) ? WEXITSTATUS(status) : -1, content(out_), content(err_)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

Output run(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
           const std::filesystem::path& own_registry, const std::string& program,
           const std::vector<std::string>& environment)
{
    // The fixed name means that a second run in the same folder overwrites velkorgp.out and
    // velkorgp.err.
    return Process(arguments, folder, own_registry, "velkorgp", program, environment).wait();
}

// An empty line inside the text is kept, but a final newline adds none: "a\n\nb\n" gives "a", ""
// and "b". Empty text gives an empty list.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

}  // namespace velkorgp::test
