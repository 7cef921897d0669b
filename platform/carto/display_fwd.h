#pragma once
// What drawing calls take: the display and the cancel tracker.
#include "platform/carto/idisplay.h"
#include "platform/com/track_cancel.h"
