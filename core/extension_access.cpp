#include "core/extension_access.h"

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/uid.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/running_application.h"

namespace velkor {

namespace {

// Raises when the extension's class is not known or the search fails.
IExtensionPtr find_extension(IApplication& application)
{
    auto id = com::make<com::UID>();
    id->put_Value(VARIANT(extension_prog_id));
    return application.FindExtensionByCLSID(id);
}

}  // namespace

IExtensionPtr get_extension()
{
    IApplicationPtr application{com::create_instance(CLSID_AppRef)};
    if (!application)
        return nullptr;
    try {
        return find_extension(*application);
    } catch (...) {
        return nullptr;
    }
}

void enable_extension(IApplication* application)
{
    if (!application)
        return;
    try {
        if (IExtensionConfigPtr config{find_extension(*application)})
            config->put_State(esriESEnabled);
    } catch (const _com_error&) {
        // Enabling is an offer; a failure leaves the extension as it was.
    }
}

bool is_extension_enabled(IApplication* application)
{
    if (!application)
        return false;
    try {
        IExtensionConfigPtr config{find_extension(*application)};
        return config && config->State() == esriESEnabled;
    } catch (...) {
        return false;
    }
}

}  // namespace velkor
