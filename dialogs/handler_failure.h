#pragma once
// The one box a dialog handler shows for the failure that ended it.
#include <functional>
#include <string>

namespace velkor {

// Call inside a catch block; every dialog handler reports its failure
// through this. A COM error shows the text of `com_error_id`, `separator`
// and the error's description; a cancellation or a silent failure shows
// nothing; the system's, the expression language's and standard exceptions
// show their own text; anything else the text of `unknown_id`. Every box
// has the error icon.
void show_handler_failure(unsigned com_error_id, const std::wstring& separator, unsigned unknown_id);

// A handler for on_command that runs `body` and shows its failure with the
// table tools' texts ("COM Error:", "Unknown exception"); the dialog stays open.
std::function<void()> guarded_handler(std::function<void()> body);

// Call inside a catch block of a wizard's Finish: a COM error shows its
// text, the system's and standard exceptions their own, anything else
// "Unknown error creating a dataset"; a cancellation shows nothing.
void show_finish_failure();

// Boxes of the table tools.
void show_error_box(const std::wstring& text);
bool ask_yes_no(const std::wstring& text);

}  // namespace velkor
