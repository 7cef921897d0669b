#pragma once
// Dialog windows built from templates (the Qt side of dialog_window.h).
#include <memory>

#include "platform/ui/dialog_window.h"

class QWidget;

namespace ui {

struct dialog_template;

// A window laid out from `dialog`: controls created through the control
// registry, placed from dialog units with the template's font, reporting to
// `events` (may be null: a window nobody handles). A "child" template
// becomes a child widget of `parent`; any other a top-level dialog owned by it.
// The events' on_create and on_init_dialog run before this returns.
// A top-level window belongs to the caller (destroy()), a child window to
// its parent.
dialog_window* build_dialog_window(const dialog_template& dialog, dialog_events* events, QWidget* parent);

// Throws std::runtime_error when windows cannot be shown: no QApplication
// on this thread, and none can be made because there is no display
// (QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY all unset). `what` names
// the window in the message.
void require_display(const std::wstring& what);

}  // namespace ui
