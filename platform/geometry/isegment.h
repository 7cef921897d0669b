/*
 * Gives segments their own interface type with just the ICurve members.
 */
#pragma once
#include "platform/geometry/icurve.h"
#include "platform/geometry/isegment_collection.h"

class ISegment : public virtual ICurve {};
