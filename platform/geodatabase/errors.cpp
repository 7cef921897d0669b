#include "platform/geodatabase/errors.h"

#include <cpl_error.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {

void raise(HRESULT hr, const std::wstring& description)
{
    _com_issue_errorex(hr, description, L"Geodatabase");
}

void raise_gdal(HRESULT hr, const std::wstring& description)
{
    std::wstring text = description;
    const char* reason = CPLGetLastErrorMsg();
    if (reason && *reason)
        text += L": " + from_utf8(reason);
    CPLErrorReset();
    raise(hr, text);
}

GdalErrorScope::GdalErrorScope()
{
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

GdalErrorScope::~GdalErrorScope()
{
    CPLPopErrorHandler();
}

}  // namespace gdb
