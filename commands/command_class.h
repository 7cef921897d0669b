#pragma once
// Enters a command class into the process's class registry under its row's
// class id and ProgID, in the commands category, when the library loads:
//
//   const velkor::CommandClass<CMultipart2SinglepartCmd> multipart2singlepart;
//
// A command whose class is not entered is not built yet: the bars leave it out.
#include <string>

#include "core/command_row.h"
#include "platform/com/class_registry.h"

namespace velkor {

com::ClassInfo command_class_info(const CommandRow& row);

// The row's class is in the class registry.
bool command_built(const CommandRow& row);

template <class C>
struct CommandClass {
    CommandClass()
    {
        com::ClassInfo info = command_class_info(C::row);
        info.create = com::creator<C>();
        com::class_registry().add(std::move(info));
    }
};

}  // namespace velkor
