#pragma once
// The complete geometry and spatial reference interfaces, for code here
// that holds or passes such objects.
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
