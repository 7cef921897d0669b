#pragma once
// The report engine's error boxes: "COM ERROR" with the failure's code,
// meaning, source and description, or "Unknown error!" for anything else.
#include <memory>
#include <string>

class _com_error;

namespace lx {

void show_com_error(const _com_error& error);
void show_unknown_error();
// Shows the exception being handled (call only inside a catch block).
void show_current_exception();
// The reason of the exception being handled, for a message of its own
// (call only inside a catch block).
std::wstring current_exception_reason();
// A plain box with the engine's other captions ("LxReport", "Error", ...).
void show_message(const std::wstring& text, const std::wstring& caption, unsigned style = 0);

// While one is alive, a box with the caption and text of a box already shown
// under it is not shown again: a layout that makes the same data source once
// per pass or per row reports its problem once.
class repeated_messages_once {
public:
    repeated_messages_once();
    ~repeated_messages_once();
    repeated_messages_once(const repeated_messages_once&) = delete;
    repeated_messages_once& operator=(const repeated_messages_once&) = delete;

    // False when the box was already shown under the active scope.
    static bool first_time(const std::wstring& text, const std::wstring& caption);

private:
    struct shown;
    std::unique_ptr<shown> shown_;
    repeated_messages_once* outer_;
};

}  // namespace lx
