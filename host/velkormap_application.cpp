/*
 * Passes Qt's events on inside a try block and turns an exception from a handler into one
 * sentence: the caption of the receiver, then the reason. The sentence goes to the report callback
 * when one is set, and to standard error when there is none or it throws.
 */
#include "host/velkormap_application.h"

#include <cstdio>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include "host/failure_text.h"
#include "platform/com/text_encoding.h"

namespace velkormap {
namespace {

// The command or control the event went to, as the user knows it; empty
// when it has no caption.
QString subject_of(QObject* receiver)
{
    QString text;
    if (auto* action = qobject_cast<QAction*>(receiver))
        text = action->text();
    else if (auto* menu = qobject_cast<QMenu*>(receiver); menu && menu->activeAction())
        text = menu->activeAction()->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(receiver))
        text = button->text();
    // Qt marks a shortcut letter with an ampersand, so "&Save" is reported as "Save".
    return text.remove(QLatin1Char('&')).trimmed();
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString subject = subject_of(receiver);
        const std::wstring what =
            subject.isEmpty() ? std::wstring(L"An operation") : L"\"" + subject.toStdWString() + L"\"";
        const std::wstring text = what + L" failed: " + velkorhost::failure_text(std::current_exception());
        try {
            if (report) {
                report(text);
                return false;
            }
        } catch (...) {
            // The words still reach standard error below.
        }
        std::fprintf(stderr, "ERROR: %s\n", com::utf8_from_wide(text).c_str());
    }
    // Reached only after a failure; an event delivered normally returns Qt's own answer from
    // inside the try block.
    return false;
}

}  // namespace velkormap
