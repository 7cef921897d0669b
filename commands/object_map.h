#pragma once
// The object map: every class of the library that the registry may learn
// of, in registration order. The commands' entries are made from the
// command table; registration enters only the classes that are built.
#include <vector>

#include "core/registration.h"

namespace velkor {

const std::vector<ObjectMapEntry>& object_map();

}  // namespace velkor
