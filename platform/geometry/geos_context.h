#pragma once
// The GEOS context of the calling thread: made on first use, reused by every
// later call of that thread, so no operation pays for GEOS set-up.
#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include "platform/geometry/geos_handle.h"

namespace geometry {

GEOSContextHandle_t geos_context();

// Raises _com_error E_FAIL naming the operation and GEOS's last message.
[[noreturn]] void raise_geos_failure(const char* operation);

// Takes ownership of a GEOS result, raising for a failed (null) one.
GeosGeometryPtr checked(GEOSGeometry* result, const char* operation);
// A GEOS predicate result: 0 or 1, raising for 2 (failure).
inline bool checked_predicate(char result, const char* operation)
{
    if (result == 2)
        raise_geos_failure(operation);
    return result == 1;
}

}  // namespace geometry
