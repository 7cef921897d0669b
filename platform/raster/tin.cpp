/*
 * Turns TIN requests away by raising E_NOTIMPL with one fixed text.
 */
#include "platform/raster/tin.h"

#include "platform/com/com_error.h"

namespace raster {

void raise_tin_not_available()
{
    _com_issue_errorex(E_NOTIMPL, L"TIN surfaces are not available: TIN layers cannot be read, copied or clipped");
}

}  // namespace raster
