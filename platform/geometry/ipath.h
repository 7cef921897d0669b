/*
 * A distinct interface type for paths, adding no methods to ICurve.
 */
#pragma once
#include "platform/geometry/icurve.h"

class IPath;
VK_SMARTPTR(IPath);

class IPath : public virtual ICurve {};
