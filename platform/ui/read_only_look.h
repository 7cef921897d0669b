#pragma once
// Text boxes that refuse typing are drawn on the dialog's face, as the
// platform draws read-only edits, so that none looks as if it took typing.
class QWidget;

namespace ui {

// Sets a line, plain-text or rich-text edit read-only (or not) and draws it so.
void set_read_only_look(QWidget* edit, bool read_only);

// Whether the edit is drawn as a read-only box.
bool has_read_only_look(const QWidget* edit);

}  // namespace ui
