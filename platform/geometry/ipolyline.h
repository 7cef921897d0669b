/*
 * Gives polylines their own interface type; the members all come from IPolycurve.
 */
#pragma once
#include "platform/geometry/ipolycurve.h"

class IPolyline : public virtual IPolycurve {};
