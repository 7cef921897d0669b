#include "core/pending_exec.h"

#include <stdexcept>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace velkor {

namespace {

// One posted call. Qt's queued call holds it (and so the function) until it
// has been delivered, or until the application drops its pending events.
class PendingExec {
public:
    explicit PendingExec(boost::function<void()> function) : function_(std::move(function)) {}
    void operator()() const { function_(); }

private:
    boost::function<void()> function_;
};

}  // namespace

void pending_exec(boost::function<void()> function)
{
    // Refused here rather than when the call arrives, where a throw would
    // leave through the event loop.
    if (function.empty())
        throw boost::bad_function_call();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        throw std::runtime_error("Can't create pending exec window");
    if (!QMetaObject::invokeMethod(application, PendingExec(std::move(function)), Qt::QueuedConnection))
        throw std::runtime_error("Can't create pending exec window");
}

}  // namespace velkor
