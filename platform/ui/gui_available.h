#pragma once

namespace ui {

// True when windows can be shown from this thread: a QApplication exists and
// this is its thread. Command-line runs have none, and show no windows.
bool gui_available();

}  // namespace ui
