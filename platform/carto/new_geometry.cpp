/*
 * Turns the null that create_geometry gives for an unsupported type into a COM error, so callers
 * need no null test.
 */
#include "platform/carto/new_geometry.h"

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"

namespace carto {

IGeometryPtr new_geometry(esriGeometryType type)
{
    auto geometry = create_geometry(type);
    if (!geometry)
        _com_issue_errorex(E_INVALIDARG, L"There is no shape of type " + std::to_wstring(type) + L".");
    return geometry;
}

}  // namespace carto
