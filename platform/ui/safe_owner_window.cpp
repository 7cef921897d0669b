/*
 * Asks Qt for candidate owners in turn and returns the first one found.
 */
#include "platform/ui/safe_owner_window.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/ui/gui_available.h"

namespace ui {

QWidget* safe_owner_window()
{
    if (!gui_available())
        return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Reached when no window is active; visible top-level widgets that are not main windows are
    // passed over.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<QMainWindow*>(top))
            return top;
    }
    return nullptr;
}

}  // namespace ui
