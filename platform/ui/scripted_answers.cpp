/*
 * Keeps the one active script and hands its answers out from the front of a queue. Modal code
 * calls next_scripted_turn before showing a window and record_modal afterwards. One mutex guards
 * the script pointer, the report function and the script's queue and records.
 */
#include "platform/ui/scripted_answers.h"

#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>

namespace ui {
namespace {

// The one process-wide hook for tests; it does nothing while no script is alive.
std::mutex script_mutex;
scripted_answers* active_script = nullptr;
unused_answers_report unused_report = nullptr;

}  // namespace

scripted_answers::scripted_answers()
{
    const std::lock_guard lock(script_mutex);
    // Throwing from a constructor means the destructor does not run, so the script already active
    // stays registered.
    if (active_script)
        throw std::logic_error("another scripted_answers object is already active");
    active_script = this;
}

scripted_answers::~scripted_answers()
{
    std::size_t unused = 0;
    unused_answers_report report = nullptr;
    {
        // The lock ends before the report is called: the mutex is not recursive, so a report that
        // used these functions under it would deadlock.
        const std::lock_guard lock(script_mutex);
        active_script = nullptr;
        unused = steps_.size();
        report = unused_report;
    }
    if (unused == 0)
        return;
    const std::string what =
        std::to_string(unused) + " scripted answer(s) were never taken: the window(s) they were meant for did not open";
    if (report)
        report(what.c_str());
    else
        std::cerr << what << std::endl;
}

void scripted_answers::push(int answer)
{
    const std::lock_guard lock(script_mutex);
    steps_.emplace_back(answer);
}

void scripted_answers::push_live(live_step step)
{
    const std::lock_guard lock(script_mutex);
    steps_.emplace_back(std::move(step));
}

std::vector<modal_record> scripted_answers::shown() const
{
    const std::lock_guard lock(script_mutex);
    return shown_;
}

std::size_t scripted_answers::pending() const
{
    const std::lock_guard lock(script_mutex);
    return steps_.size();
}

scripted_turn next_scripted_turn()
{
    const std::lock_guard lock(script_mutex);
    scripted_turn turn;
    // A default turn is `unscripted`, so the window shows as usual.
    if (!active_script)
        return turn;
    auto& steps = active_script->steps_;
    if (steps.empty()) {
        turn.what = scripted_turn::kind::exhausted;
        return turn;
    }
    if (const int* answer = std::get_if<int>(&steps.front())) {
        turn.what = scripted_turn::kind::answer;
        turn.answer = *answer;
    } else {
        turn.what = scripted_turn::kind::live;
        // The step is moved out before pop_front destroys its queue entry. The caller runs it
        // after the lock is released, so it may itself open windows that take turns.
        turn.step = std::move(std::get<live_step>(steps.front()));
    }
    steps.pop_front();
    return turn;
}

bool script_active()
{
    const std::lock_guard lock(script_mutex);
    return active_script != nullptr;
}

bool script_opens_no_address()
{
    const std::lock_guard lock(script_mutex);
    return active_script && active_script->opens_no_address_;
}

void record_modal(modal_record record)
{
    const std::lock_guard lock(script_mutex);
    if (active_script)
        active_script->shown_.push_back(std::move(record));
}

void velkor_ui_report_unused_answers(unused_answers_report report)
{
    const std::lock_guard lock(script_mutex);
    unused_report = report;
}

}  // namespace ui
