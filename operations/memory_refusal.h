#pragma once
// A shape that needs more memory than the system gives the run: the run
// fails naming the feature, its layer and its vertices, rather than the
// allocator's words or a disk that is not full.
#include "platform/geodatabase/row.h"

namespace velkor {

// Raises velkor::exception naming the row's feature, its layer and the
// vertices of its shape.
[[noreturn]] void refuse_for_memory(IRow* row);

}  // namespace velkor
