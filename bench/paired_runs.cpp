// Runs two commands in turn, N times each, and prints each one's median
// wall clock (fork to exit, output to /dev/null) and the median of the N
// paired ratios A / B with its quartiles. Taking them in turn lets both
// sides see the same moments of a machine whose speed drifts; A runs first
// in even pairs and last in odd ones, so that neither side always follows
// the other's writes.
//   paired_runs N COMMAND_A... -- COMMAND_B...
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double milliseconds_to_run(const std::vector<char*>& command)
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
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "%s could not run\n", command[0]);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    std::vector<char*> first, second;
    bool past = false;
    for (int i = 2; i < argc; ++i) {
        if (!past && std::string(argv[i]) == "--")
            past = true;
        else
            (past ? second : first).push_back(argv[i]);
    }
    if (runs < 1 || first.empty() || second.empty()) {
        std::fprintf(stderr, "usage: paired_runs N COMMAND_A... -- COMMAND_B...\n");
        return 2;
    }
    first.push_back(nullptr);
    second.push_back(nullptr);
    // One run of each first, to warm the page cache.
    milliseconds_to_run(first);
    milliseconds_to_run(second);
    std::vector<double> a, b, ratio;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            a.push_back(milliseconds_to_run(first));
            b.push_back(milliseconds_to_run(second));
        } else {
            b.push_back(milliseconds_to_run(second));
            a.push_back(milliseconds_to_run(first));
        }
        ratio.push_back(a.back() / b.back());
    }
    std::printf(
        "A %.1f ms, B %.1f ms, A / B %.3f (quartiles %.3f-%.3f), medians of %d pairs, order swapped each pair\n",
        quantile(a, 0.5), quantile(b, 0.5), quantile(ratio, 0.5), quantile(ratio, 0.25), quantile(ratio, 0.75), runs);
    return 0;
}
