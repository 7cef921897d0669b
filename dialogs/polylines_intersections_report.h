#pragma once
// What a command shows when a group's polylines cross or branch and cannot
// make one polygon: the warning with their number, red markers where they
// do, and an end of the command without a further message.
#include "platform/com/com_ptr.h"

VK_INTERFACE(IMxDocument);

namespace velkor {

class PolylinesHaveIntersections;

// `message_id` takes the number of points as %1. Always raises SilentException.
[[noreturn]] void report_polyline_intersections(const PolylinesHaveIntersections& failure, IMxDocument* document,
                                                unsigned message_id);

}  // namespace velkor
