// Runs two commands in turn, N times each, and prints each one's median
// wall clock (fork to exit, output to /dev/null) and the median of the N
// paired ratios A / B with its quartiles; then the same of the processor
// time (user and system, the command's children included) and each side's
// median time off the processor (waits for the disk, sleeps, the queue). Taking them in turn lets both
// sides see the same moments of a machine whose speed drifts; A runs first
// in even pairs and last in odd ones, so that neither side always follows
// the other's writes. A --before shell command runs ahead of every run of
// its side, outside the timing (a fresh copy of an input written in place).
//   paired_runs [--before-a SH] [--before-b SH] N COMMAND_A... -- COMMAND_B...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double wall = 0;
    double processor = 0;
};

double milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

Run run_once(const std::vector<char*>& command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(command[0], command.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "%s could not run\n", command[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

// Runs the shell command `before` (nothing when empty) to its end.
void prepare(const std::string& before)
{
    if (before.empty())
        return;
    std::vector<char*> command{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                               const_cast<char*>(before.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(command[0], command.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", before.c_str());
        std::exit(1);
    }
}

// The value at `share` (0 to 1) of the sorted values.
double quantile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv)
{
    std::string before_first, before_second;
    int at = 1;
    for (; at + 1 < argc; at += 2) {
        if (std::string(argv[at]) == "--before-a")
            before_first = argv[at + 1];
        else if (std::string(argv[at]) == "--before-b")
            before_second = argv[at + 1];
        else
            break;
    }
    const int runs = argc > at ? std::atoi(argv[at]) : 0;
    std::vector<char*> first, second;
    bool past = false;
    for (int i = at + 1; i < argc; ++i) {
        if (!past && std::string(argv[i]) == "--")
            past = true;
        else
            (past ? second : first).push_back(argv[i]);
    }
    if (runs < 1 || first.empty() || second.empty()) {
        std::fprintf(stderr, "usage: paired_runs [--before-a SH] [--before-b SH] N COMMAND_A... -- COMMAND_B...\n");
        return 2;
    }
    first.push_back(nullptr);
    second.push_back(nullptr);
    // One run of each first, to warm the page cache.
    prepare(before_first);
    run_once(first);
    prepare(before_second);
    run_once(second);
    std::vector<double> a, b, ratio, a_cpu, b_cpu, cpu_ratio, a_off, b_off;
    for (int i = 0; i < runs; ++i) {
        Run x, y;
        if (i % 2 == 0) {
            prepare(before_first);
            x = run_once(first);
            prepare(before_second);
            y = run_once(second);
        } else {
            prepare(before_second);
            y = run_once(second);
            prepare(before_first);
            x = run_once(first);
        }
        a.push_back(x.wall);
        b.push_back(y.wall);
        ratio.push_back(x.wall / y.wall);
        a_cpu.push_back(x.processor);
        b_cpu.push_back(y.processor);
        cpu_ratio.push_back(x.processor / y.processor);
        a_off.push_back(x.wall - x.processor);
        b_off.push_back(y.wall - y.processor);
    }
    std::printf(
        "A %.1f ms, B %.1f ms, A / B %.3f (quartiles %.3f-%.3f), medians of %d pairs, order swapped each pair\n",
        quantile(a, 0.5), quantile(b, 0.5), quantile(ratio, 0.5), quantile(ratio, 0.25), quantile(ratio, 0.75), runs);
    std::printf("processor time: A %.1f ms, B %.1f ms, A / B %.3f (quartiles %.3f-%.3f); off the processor: A %.1f ms, "
                "B %.1f ms\n",
                quantile(a_cpu, 0.5), quantile(b_cpu, 0.5), quantile(cpu_ratio, 0.5), quantile(cpu_ratio, 0.25),
                quantile(cpu_ratio, 0.75), quantile(a_off, 0.5), quantile(b_off, 0.5));
    return 0;
}
