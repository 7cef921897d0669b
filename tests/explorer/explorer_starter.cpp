/*
 * Hands program runs to one long-lived child process over a pair of pipes and reads back how each
 * ended. A run goes out as a single request of zero-terminated fields, and two answer lines come
 * back: one with the run's process id, one with its exit code and signal. The run's own output
 * travels through files, which are read once the second line is in. Answers carry nothing that
 * ties them to a request, so a run must be finished before the next is asked for.
 */
#include "tests/explorer/explorer_starter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/support/fault_shim.h"

extern char** environ;

namespace velkor::test::explorer {

namespace {

void write_all(int fd, const std::string& bytes)
{
    // A write may take only part of the bytes, so each pass goes on from `done`.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw std::runtime_error("the explorer's starter takes no more requests");
        done += static_cast<std::size_t>(written);
    }
}

// The zero byte marks the field's end, so `text` must hold none itself.
void add_field(std::string& request, const std::string& text)
{
    request.append(text).push_back('\0');
}

// The shim's settings: the starter itself runs with none, each run with its own.
constexpr const char* shim_settings[] = {fault_shim::watch_variable,      fault_shim::log_variable,
                                         fault_shim::at_variable,         fault_shim::mode_variable,
                                         fault_shim::write_log_variable, fault_shim::write_at_variable,
                                         fault_shim::second_program_variable, "LD_PRELOAD"};

bool is_shim_setting(const char* entry)
{
    for (const char* name : shim_settings) {
        const std::size_t length = std::strlen(name);
        // The '=' check keeps longer names out: LD_PRELOAD=x matches, LD_PRELOAD_X=x does not.
        if (std::strncmp(entry, name, length) == 0 && entry[length] == '=')
            return true;
    }
    return false;
}

}  // namespace

Starter::Starter(const char* path)
{
    int to_starter[2];
    int from_starter[2];
    // Close-on-exec drops the original pipe ends in the starter; the dup2 copies lack the flag and
    // survive. A write end of its own input left open there would keep it from ever meeting the
    // end of that input.
    if (::pipe2(to_starter, O_CLOEXEC) != 0 || ::pipe2(from_starter, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the explorer's starter");
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("the explorer's starter could not be started");
    if (pid_ == 0) {
        if (::dup2(to_starter[0], STDIN_FILENO) < 0 || ::dup2(from_starter[1], STDOUT_FILENO) < 0)
            ::_exit(127);
        // LD_PRELOAD is among these names, so clearing must come before it is set to the shim.
        for (const char* name : shim_settings)
            ::unsetenv(name);
        ::setenv("LD_PRELOAD", fault_shim::library().c_str(), 1);
        ::execl(path, path, nullptr);
        ::_exit(127);
    }
    ::close(to_starter[0]);
    ::close(from_starter[1]);
    requests_ = to_starter[1];
    answers_ = from_starter[0];
}

// The request pipe is closed before the wait, which has no time limit: a starter still reading
// requests would otherwise never see their end.
Starter::~Starter()
{
    ::close(requests_);
    ::close(answers_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::string Starter::next_line(std::chrono::seconds limit, pid_t run)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // One read can bring both answers of a short run; the second then waits in `pending_` and
        // is returned without polling.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd answer{answers_, POLLIN, 0};
        // A negative timeout would make poll wait forever, so a deadline already passed counts as
        // 0.
        const int ready = ::poll(&answer, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && run > 0) {
            // Its end still comes as an answer.
            ::kill(run, SIGKILL);
            // Clearing `run` limits this to one kill: if the further 30 seconds pass too, the next
            // timeout throws.
            run = -1;
            timed_out_ = true;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            continue;
        }
        if (ready == 0)
            throw std::runtime_error("the explorer's starter does not answer");
        char bytes[256];
        const ssize_t read = ::read(answers_, bytes, sizeof bytes);
        if (read <= 0)
            throw std::runtime_error("the explorer's starter ended");
        pending_.append(bytes, static_cast<std::size_t>(read));
    }
}

faults::test::Finished Starter::run(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& extra, const std::filesystem::path& out,
                                    const std::filesystem::path& err, std::chrono::seconds limit)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!is_shim_setting(*entry))
            environment.emplace_back(*entry);
    // Added after the filter, so shim settings given in `extra` reach the run.
    environment.insert(environment.end(), extra.begin(), extra.end());

    std::string request;
    for (const std::string& text : {program, std::filesystem::current_path().string(), out.string(), err.string()})
        add_field(request, text);
    // Each list is preceded by its count, as nothing else marks its end: arguments a and bc go as
    // the fields 2, a, bc.
    add_field(request, std::to_string(environment.size()));
    for (const auto& entry : environment)
        add_field(request, entry);
    add_field(request, std::to_string(arguments.size()));
    for (const auto& argument : arguments)
        add_field(request, argument);
    write_all(requests_, request);

    timed_out_ = false;
    // No process id is known yet, so a timeout here throws instead of killing.
    std::istringstream started(next_line(limit, -1));
    std::string word;
    pid_t run = -1;
    started >> word >> run;
    // The limit starts afresh here, counted from the answer that the run has started.
    std::istringstream ended(next_line(limit, run));
    faults::test::Finished finished;
    ended >> word >> finished.exit_code >> finished.signal;
    finished.out = faults::test::file_bytes(out);
    finished.err = faults::test::file_bytes(err);
    if (timed_out_)
        finished.err += "\n(killed after " + std::to_string(limit.count()) + " s)";
    return finished;
}

}  // namespace velkor::test::explorer
