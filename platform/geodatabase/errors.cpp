/*
 * Turns failures into _com_error and keeps GDAL's messages off stderr while a GdalErrorScope
 * lives. GDAL records its last error before it calls a handler, so raise_gdal can still quote a
 * message that the router dropped.
 */
#include "platform/geodatabase/errors.h"

#include <cpl_error.h>

#include <cstring>

#include "platform/com/com_error.h"
#include "platform/geodatabase/message_excerpt.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"

namespace gdb {

void raise(HRESULT hr, const std::wstring& description)
{
    _com_issue_errorex(hr, description, L"Geodatabase");
}

void raise_gdal(HRESULT hr, const std::wstring& description)
{
    std::wstring text = description;
    // The pointer leads into GDAL's own error state, so its text must be copied before
    // CPLErrorReset below.
    const char* reason = CPLGetLastErrorMsg();
    if (reason && std::strstr(reason, "database is locked"))
        text += L": another program kept the database locked for more than " +
            busy_wait_text(geopackage_busy_wait()) + L"; try again when it has finished";
    else if (reason && *reason)
        // A driver's reason may repeat a statement of any length.
        text += L": " + message_excerpt(std::string(reason), 500);
    CPLErrorReset();
    raise(hr, text);
}

namespace {

// A count, not a flag, so that leaving an inner scope does not end the outer one.
thread_local int quiet_scopes = 0;
CPLErrorHandler handler_before = nullptr;

void CPL_STDCALL route_message(CPLErr type, CPLErrorNum number, const char* message)
{
    if (quiet_scopes > 0)
        return;
    if (handler_before)
        handler_before(type, number, message);
    else
        CPLDefaultErrorHandler(type, number, message);
}

void install_router()
{
    static const bool installed = [] {
        // The static's initializer runs once even when threads race, so the router never becomes
        // its own handler_before.
        handler_before = CPLSetErrorHandler(route_message);
        return true;
    }();
    (void)installed;
}

}  // namespace

GdalErrorScope::GdalErrorScope() : quiet_scopes_(quiet_scopes)
{
    install_router();
    ++quiet_scopes_;
    // Also wipes an error from before: opening a scope between a failed call and raise_gdal loses
    // the reason.
    CPLErrorReset();
}

GdalErrorScope::~GdalErrorScope()
{
    --quiet_scopes_;
}

}  // namespace gdb
