#pragma once

class QWidget;

namespace ui {

// The window a modal box should belong to: the active modal window, else the
// active window, else the visible main window; null when there is none (or no GUI).
QWidget* safe_owner_window();

}  // namespace ui
