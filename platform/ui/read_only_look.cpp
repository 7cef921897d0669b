/*
 * Makes an edit read-only or writable and colours its background to match. has_read_only_look()
 * judges by the palette alone, not by the edit's read-only flag.
 */
#include "platform/ui/read_only_look.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

void set_read_only_look(QWidget* edit, bool read_only)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->setReadOnly(read_only);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->setReadOnly(read_only);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->setReadOnly(read_only);
    else
        return;
    QPalette palette = edit->palette();
    // The application's palette for this kind of widget, as the edit's own may still hold the
    // window colour as Base from an earlier call.
    const QPalette standard = QApplication::palette(edit);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base,
                         read_only ? standard.color(group, QPalette::Window) : standard.color(group, QPalette::Base));
    edit->setPalette(palette);
}

bool has_read_only_look(const QWidget* edit)
{
    const QPalette& palette = edit->palette();
    return palette.color(QPalette::Base) == palette.color(QPalette::Window);
}

}  // namespace ui
