/*
 * A distinct interface type for multipoints, adding no methods to IGeometry.
 */
#pragma once
#include "platform/geometry/igeometry.h"

class IMultipoint : public virtual IGeometry {};
