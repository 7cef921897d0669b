/*
 * A distinct interface type for bags, adding no methods to IGeometry.
 */
#pragma once
#include "platform/geometry/igeometry.h"

class IGeometryBag;
VK_SMARTPTR(IGeometryBag);

class IGeometryBag : public virtual IGeometry {};
