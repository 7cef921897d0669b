/*
 * Filters the events of the whole application, so a critical message box is noticed whoever opens
 * it; once set, the flag stays set for the object's life.
 */
#include "platform/framework/error_box_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>

namespace framework {

ErrorBoxWatch::ErrorBoxWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ErrorBoxWatch::~ErrorBoxWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ErrorBoxWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (const auto* box = qobject_cast<QMessageBox*>(watched); box && box->icon() == QMessageBox::Critical)
            error_shown_ = true;
    // False lets the event go on to its receiver.
    return false;
}

}  // namespace framework
