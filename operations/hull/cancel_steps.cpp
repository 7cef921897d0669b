/*
 * Forwards the cancel question to the geometry library with a text naming the work.
 */
#include "operations/hull/cancel_steps.h"

#include "platform/geometry/geometry_cancel.h"

namespace velkor {

void cancel_steps::ask()
{
    geometry::raise_if_cancelled(L"Building a hull");
}

}  // namespace velkor
