#pragma once
// The report engine's error boxes: "COM ERROR" with the failure's code,
// meaning, source and description, or "Unknown error!" for anything else.
#include <string>

class _com_error;

namespace lx {

void show_com_error(const _com_error& error);
void show_unknown_error();
// Shows the exception being handled (call only inside a catch block).
void show_current_exception();
// A plain box with the engine's other captions ("LxReport", "Error", ...).
void show_message(const std::wstring& text, const std::wstring& caption, unsigned style = 0);

}  // namespace lx
