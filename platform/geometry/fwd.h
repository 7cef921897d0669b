#pragma once
// Forward declarations of the geometry interfaces and their smart pointers,
// for headers that only pass geometries and spatial references around.
#include "platform/com/com_ptr.h"

VK_INTERFACE(IGeometry);
VK_INTERFACE(IPoint);
VK_INTERFACE(IEnvelope);
VK_INTERFACE(IPolyline);
VK_INTERFACE(IPolygon);
VK_INTERFACE(IMultipoint);
VK_INTERFACE(IGeometryCollection);
VK_INTERFACE(IPointCollection);
VK_INTERFACE(ISpatialReference);
VK_INTERFACE(IProjectedCoordinateSystem);
VK_INTERFACE(IGeographicCoordinateSystem);
VK_INTERFACE(IUnknownCoordinateSystem);
VK_INTERFACE(ILinearUnit);
VK_INTERFACE(IAngularUnit);
