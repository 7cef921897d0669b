#include "host/velkorgp_run.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <thread>
#include <vector>

#include "host/velkorgp_help.h"
#include "host/velkorgp_output.h"
#include "platform/com/cancel_tracker.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/abandonable_write.h"
#include "platform/geodatabase/safety/lock_wait_notice.h"
#include "platform/geoprocessing/tool_run.h"

namespace velkorgp {
namespace {

using clock = std::chrono::steady_clock;

bool is_keyword(const std::wstring& text)
{
    if (text.empty() || !(std::iswalpha(text[0]) || text[0] == L'_'))
        return false;
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswalnum(c) || c == L'_'; });
}

// "keyword=value" when the part before "=" is a keyword; a path or a text
// with "=" elsewhere stays positional. Anything else starting with "--" is a
// mistyped option, never a value: a value of that form can be given as
// keyword=value.
std::vector<gp::ParameterText> parameter_texts(const std::vector<std::wstring>& arguments, bool& overwrite)
{
    std::vector<gp::ParameterText> texts;
    for (const auto& argument : arguments) {
        if (argument == L"--overwrite") {
            overwrite = true;
            continue;
        }
        if (argument.rfind(L"--", 0) == 0)
            throw gp::usage_error(L"Unknown option '" + argument + L"'; the only option is --overwrite.");
        const auto equals = argument.find(L'=');
        if (equals != std::wstring::npos && is_keyword(argument.substr(0, equals)))
            texts.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
        else
            texts.push_back({{}, argument});
    }
    return texts;
}

// The latest informational text of a run, for the progress line.
std::wstring latest_text(IGPMessages* messages)
{
    for (long i = messages->Count() - 1; i >= 0; --i) {
        IGPMessagePtr message = messages->GetMessage(i);
        if (message->IsInformational() && !message->Description().empty())
            return message->Description();
    }
    return {};
}

// Ctrl-C (SIGINT) and SIGTERM are taken by the run's watcher, never by
// their default action: blocked from before validation, they stay pending
// until the watcher waits for them, and threads the run starts inherit the
// block.
void block_stop_signals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// A Ctrl-C or SIGTERM that came while the signals were blocked.
bool stop_pending()
{
    sigset_t pending;
    return sigpending(&pending) == 0 && (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1);
}

// While a run goes on: Ctrl-C or SIGTERM cancels it through the cancel
// tracker, and so does every later one, so the run always unwinds and cleans
// up its output instead of dying half-way through a write. After the first
// second a progress line on standard error shows how long it runs and its
// latest text.
class RunWatch {
public:
    RunWatch(std::wstring tool, ITrackCancel* track_cancel, IGPMessages* messages)
        : tool_(std::move(tool)), track_cancel_(track_cancel), messages_(messages)
    {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        thread_ = std::thread([this] { watch(); });
    }
    ~RunWatch()
    {
        // A SIGINT of its own wakes the watcher from its wait at once: a run
        // should not end up to a wait's length later than its tool. Signals
        // stay blocked: one that comes now has nothing left to cancel.
        done_ = true;
        pthread_kill(thread_.native_handle(), SIGINT);
        thread_.join();
        if (shown_ && terminal_)
            std::fputs("\n", stderr);
    }
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

private:
    void watch()
    {
        const auto start = clock::now();
        auto next_line = start + std::chrono::seconds(1);
        while (!done_) {
            // Asleep until a stop signal, the end of the run (which sends
            // one) or the next progress line: a run is not woken for nothing.
            const timespec wait = time_until(next_line);
            const int signal = sigtimedwait(&signals_, nullptr, &wait);
            if (done_)
                break;
            if (signal == SIGINT || signal == SIGTERM) {
                track_cancel_->Cancel();
                if (!cancelling_)
                    print_error(L"Cancelling " + tool_ + L"...");
                else
                    print_error(L"Still cancelling " + tool_ + L": it stops at its next check and cleans up.");
                cancelling_ = true;
                abandon_write_under_way();
            }
            if (!done_ && clock::now() >= next_line) {
                show(std::chrono::duration_cast<std::chrono::seconds>(clock::now() - start).count());
                while (next_line <= clock::now())
                    next_line += std::chrono::seconds(1);
            }
        }
    }

    // Inside one call of GDAL that writes a very long shape, which no
    // cancel ends, and where a kill leaves what the cancel would: the run
    // ends now, not when the call returns.
    void abandon_write_under_way()
    {
        gdb::abandon_write_under_way(exit_failure, [this](const std::vector<std::filesystem::path>&) {
            if (shown_ && terminal_)
                std::fputs("\n", stderr);
            print(L"ERROR: " + tool_ +
                  L" was cancelled while it wrote a shape of millions of vertices; its unfinished output was deleted.");
            print(L"ERROR: Execution was cancelled by user");
        });
    }

    static timespec time_until(clock::time_point when)
    {
        const auto left = std::max(when - clock::now(), clock::duration::zero());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
        return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
    }

    void show(long long seconds)
    {
        std::wstring line = L"Running " + tool_ + L": " + std::to_wstring(seconds) + L" s";
        if (const std::wstring text = latest_text(messages_); !text.empty())
            line += L", " + text;
        const std::string bytes = com::utf8_from_wide(line);
        if (terminal_)
            std::fprintf(stderr, "\r%s\033[K", bytes.c_str());
        else
            std::fprintf(stderr, "%s\n", bytes.c_str());
        std::fflush(stderr);
        shown_ = true;
    }

    std::wstring tool_;
    ITrackCancelPtr track_cancel_;
    IGPMessagesPtr messages_;
    sigset_t signals_;
    std::atomic<bool> done_{false};
    bool cancelling_ = false;
    bool shown_ = false;
    const bool terminal_ = isatty(fileno(stderr)) != 0;
    std::thread thread_;
};

// The messages, each text once: parameters checked against the same data
// fail with the same words.
void print_distinct_messages(IGPMessages* messages)
{
    std::vector<std::wstring> said;
    for (long i = 0; i < messages->Count(); ++i) {
        const std::wstring line = message_line(messages->GetMessage(i));
        if (line.empty() || std::find(said.begin(), said.end(), line) != said.end())
            continue;
        print(line);
        said.push_back(line);
    }
}

void print_usage_problem(const std::wstring& problem, const std::wstring& tool)
{
    print_error(L"ERROR: " + problem);
    print_error(L"\"velkorgp help " + tool + L"\" lists the parameters.");
}

}  // namespace

int run_tool(const gp::Geoprocessor& geoprocessor, const std::wstring& name, const std::vector<std::wstring>& arguments)
{
    IGPFunctionPtr tool = find_tool(geoprocessor, name);
    if (!tool)
        return exit_usage;
    block_stop_signals();
    // A wait for another program's lock is said as it begins, not only when
    // it ends.
    const gdb::LockWaitNotices lock_waits([](const std::wstring& text) { print(text); });
    bool overwrite = false;
    gp::ToolRun run(tool);
    try {
        run.set_values(parameter_texts(arguments, overwrite));
    } catch (const gp::usage_error& error) {
        print_usage_problem(error.message(), tool->Name());
        return exit_usage;
    }
    IGPEnvironmentManagerPtr environment = gp::new_environment_manager();
    environment->put_OverwriteOutput(overwrite);
    IGPMessagesPtr validation = run.validate(environment);
    const auto parameters = run.parameter_list();
    if (const auto missing = run.missing_required(); !missing.empty()) {
        for (const auto& parameter : missing)
            for (std::size_t i = 0; i < parameters.size(); ++i)
                if (parameters[i] == parameter)
                    print_error(message_line(validation->GetMessage(static_cast<long>(i))));
        print_error(L"\"velkorgp help " + tool->Name() + L"\" lists the parameters.");
        return exit_usage;
    }
    if (validation->MaxSeverity() < esriGPMessageSeverityError)
        print_messages(validation);

    // A stop that came while the values were checked (it ends a wait for
    // another run's lock there) ends the run before it starts: the check's
    // words say where it was stopped and how long it had waited. Started,
    // the run would only wait again and say it waited no time.
    if (stop_pending()) {
        print_error(L"Cancelling " + tool->Name() + L"...");
        if (validation->MaxSeverity() >= esriGPMessageSeverityError)
            print_distinct_messages(validation);
        else
            print(L"ERROR: " + tool->Name() + L" was stopped before it started.");
        return exit_failure;
    }
    ITrackCancelPtr track_cancel = com::make<CancelTracker>();
    IGPMessagesPtr messages = gp::new_messages();
    HRESULT result = E_FAIL;
    {
        RunWatch watch(tool->Name(), track_cancel, messages);
        result = run.execute(track_cancel, environment, messages);
    }
    print_messages(messages);
    return gp::run_succeeded(result, messages) ? exit_success : exit_failure;
}

}  // namespace velkorgp
