#pragma once
// The complete geometry and spatial reference interfaces, for code here
// that holds or passes such objects.
#include "platform/geometry/fwd.h"

#if __has_include("platform/geometry/igeometry.h") && __has_include("platform/geometry/ienvelope.h")
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#define VK_GDB_HAS_GEOMETRY 1
#else
// Geometry objects are not built yet: these names are only passed around.
class IGeometry : public virtual IUnknown {};
class IEnvelope : public virtual IGeometry {};
#define VK_GDB_HAS_GEOMETRY 0
#endif

#if __has_include("platform/geometry/spatial_reference.h")
#include "platform/geometry/spatial_reference.h"
#define VK_GDB_HAS_SPATIAL_REFERENCE 1
#else
class ISpatialReference : public virtual IUnknown {};
#define VK_GDB_HAS_SPATIAL_REFERENCE 0
#endif
