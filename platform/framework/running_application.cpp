/*
 * Keeps one unowned pointer to the running application behind a mutex and registers a class that
 * forwards to it. The pointer is read at each request, so existing references follow a change.
 */
#include "platform/framework/running_application.h"

#include <mutex>

#include "platform/com/class_registry.h"

namespace framework {

namespace {

std::mutex mutex;
IApplication* running = nullptr;

class IAppRef : public virtual IUnknown {};

// Hands every interface request to the running application.
class AppRef final : public com::Object<IAppRef> {
public:
    IUnknown* QueryDelegate() noexcept override
    {
        std::lock_guard lock(mutex);
        return running;
    }
};

const com::ClassRegistrar registrar({CLSID_AppRef, L"", L"", L"AppRef Class", {}, false, com::creator<AppRef>()});

}  // namespace

IApplicationPtr running_application()
{
    std::lock_guard lock(mutex);
    // The returned pointer is built under the lock, so no clearing can come between reading and
    // wrapping it.
    return IApplicationPtr(running);
}

void set_running_application(IApplication* application)
{
    std::lock_guard lock(mutex);
    running = application;
}

void clear_running_application(const IApplication* application)
{
    std::lock_guard lock(mutex);
    if (running == application)
        running = nullptr;
}

}  // namespace framework
