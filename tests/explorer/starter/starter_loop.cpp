/*
 * Serves run requests from standard input: next_request gathers the NUL-ended fields, serve looks
 * the program up and forks, and the fork goes through become into that program's main. The parent
 * waits for the child before it reads on, so the runs of one starter do not overlap. Input that
 * ends before a request is complete ends the loop.
 */
#include "tests/explorer/starter/starter_loop.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Request {
    std::string program;
    std::string folder;
    std::string out;
    std::string err;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
};

// An empty field, a NUL alone, gives an empty string; nothing means the input ended first.
std::optional<std::string> field()
{
    std::string text;
    if (!std::getline(std::cin, text, '\0'))
        return std::nullopt;
    return text;
}

// A count of "2" reads two more fields; a count that is zero, negative or no number gives an empty
// list.
std::optional<std::vector<std::string>> fields()
{
    const auto count = field();
    if (!count)
        return std::nullopt;
    std::vector<std::string> all;
    for (long i = std::strtol(count->c_str(), nullptr, 10); i > 0; --i) {
        auto one = field();
        if (!one)
            return std::nullopt;
        all.push_back(std::move(*one));
    }
    return all;
}

std::optional<Request> next_request()
{
    Request request;
    for (std::string* text : {&request.program, &request.folder, &request.out, &request.err}) {
        auto one = field();
        if (!one)
            return std::nullopt;
        *text = std::move(*one);
    }
    auto environment = fields();
    auto arguments = environment ? fields() : std::nullopt;
    if (!arguments)
        return std::nullopt;
    request.environment = std::move(*environment);
    request.arguments = std::move(*arguments);
    return request;
}

bool redirect(const std::string& path, int to)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool done = ::dup2(fd, to) == to;
    ::close(fd);
    return done;
}

// In the fork: becomes the program asked for, as a start of it would be.
[[noreturn]] void become(Request& request, const velkor::test::explorer::StartedProgram& program)
{
    ::clearenv();
    // putenv keeps the pointer, not a copy, so the request must outlive the program's main; it
    // does, since become never returns.
    for (auto& entry : request.environment)
        ::putenv(entry.data());
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // _Exit skips the exit handlers and buffers the fork inherited from the starter.
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) != STDIN_FILENO || !redirect(request.out, STDOUT_FILENO) ||
        !redirect(request.err, STDERR_FILENO) || ::chdir(request.folder.c_str()) != 0)
        std::_Exit(125);
    ::close(nothing);
    // The shim read its settings in the starter, before this run's fault.
    using Reload = void (*)();
    if (auto reload = reinterpret_cast<Reload>(::dlsym(RTLD_DEFAULT, "velkor_fault_shim_reload")))
        reload();
    ::prctl(PR_SET_NAME, program.process_name);
    std::vector<char*> argv{request.program.data()};
    for (auto& argument : request.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // argc leaves out the closing null: two arguments make four entries and an argc of 3. exit,
    // like a return from main, runs the exit handlers and flushes the streams.
    std::exit(program.main(static_cast<int>(argv.size() - 1), argv.data()));
}

}  // namespace

int velkor::test::explorer::serve(std::span<const StartedProgram> programs)
{
    // Each answer must go out at once: the asker may be waiting for it, and text still buffered at
    // a fork would be written again by the child.
    std::cout << std::unitbuf;
    while (auto request = next_request()) {
        const auto program = std::find_if(programs.begin(), programs.end(), [&](const StartedProgram& one) {
            return request->program == one.name;
        });
        // An unknown program takes the same path as a failed fork.
        const pid_t pid = program == programs.end() ? -1 : ::fork();
        if (pid < 0) {
            // Not started: the answer keeps its two lines.
            std::cout << "started -1\nended 126 0\n";
            continue;
        }
        if (pid == 0)
            become(*request, *program);
        std::cout << "started " << pid << "\n";
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status))
            std::cout << "ended -1 " << WTERMSIG(status) << "\n";
        else
            std::cout << "ended " << WEXITSTATUS(status) << " 0\n";
    }
    return 0;
}
