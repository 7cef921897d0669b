#pragma once
// The object map: every class of the library that the registry may learn
// of, in registration order. The commands' entries are made from the
// command table; registration enters only the classes that are built.
#include <vector>

#include "core/registration.h"

namespace velkor {

const std::vector<ObjectMapEntry>& object_map();

// Whether the class whose registry script has that id is built (entered in
// this process's class registry); true for an id that no class has.
bool is_built_class(unsigned script_id);

}  // namespace velkor
