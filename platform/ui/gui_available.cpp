/*
 * Tests both application type and thread; a plain QCoreApplication fails the cast and gives false.
 */
#include "platform/ui/gui_available.h"

#include <QApplication>
#include <QThread>

namespace ui {

bool gui_available()
{
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application && application->thread() == QThread::currentThread();
}

}  // namespace ui
