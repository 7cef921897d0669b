#pragma once
// What the surface, hull and fishnet dialogs share: their message boxes,
// the guard that turns any failure of a handler into one box (the dialog
// stays open), whole-text numbers and the number texts they show.
#include <functional>
#include <optional>
#include <string>

class _com_error;

namespace velkor::surface_dialogs {

// An error box captioned with the product name.
void show_error(const std::wstring& text);
// A Yes/No box with the icon given (MB_ICONQUESTION, MB_ICONERROR ...).
bool ask_yes_no(const std::wstring& text, unsigned icon);

// "COM Error:", a line break and the error's text.
std::wstring com_error_message(const _com_error& error);

// Runs a handler's body. A COM error, a system exception, a standard
// exception or anything else is shown in one error box; a cancellation
// or a SilentException (the body told the user itself) shows nothing. False when the body failed.
bool guarded(const std::function<void()>& body);

// The text without leading and trailing tabs and blanks, converted as a
// whole to a number in the fixed "." form; nothing for any other text.
std::optional<double> whole_number(const std::wstring& text);

// Six significant digits, as a default output stream writes them.
std::wstring stream_text(double value);

// Whether two data paths name the same place on disk; never for an empty one.
bool same_data_path(const std::wstring& first, const std::wstring& second);

}  // namespace velkor::surface_dialogs
