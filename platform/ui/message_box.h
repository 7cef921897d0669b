#pragma once
// The platform's message box: modal, with the host platform's style flags and
// answers (message_box_style.h).
#include <string>

#include "platform/ui/message_box_style.h"

class QWidget;

namespace ui {

// Shows `text` under `caption` with the buttons, icon and default button that
// `style` asks for, owned by `owner` (may be null), and returns the answer
// (IDOK, IDCANCEL, IDYES, ...). An active scripted_answers object answers
// instead of the user. Without a GUI nothing is shown: the text goes to
// stderr and the unattended answer is returned, so command-line runs never hang.
int message_box(QWidget* owner, const std::wstring& text, const std::wstring& caption, unsigned style);

}  // namespace ui
