#include "platform/carto/new_geometry.h"

#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"

// Resolved at load time when the geometry library provides shapes.
IGeometryPtr create_geometry(esriGeometryType type) __attribute__((weak));

namespace carto {

IGeometryPtr new_geometry(esriGeometryType type)
{
    IGeometryPtr (*const create)(esriGeometryType) = &create_geometry;
    if (!create)
        _com_issue_errorex(E_NOTIMPL, L"No geometry library is loaded.");
    auto geometry = create(type);
    if (!geometry)
        _com_issue_errorex(E_INVALIDARG, L"There is no shape of type " + std::to_wstring(type) + L".");
    return geometry;
}

}  // namespace carto
