/*
 * Turns a command's table row into its class registry entry and tells whether that entry was made.
 */
#include "commands/command_class.h"

#include "platform/framework/icommand.h"

namespace velkor {

com::ClassInfo command_class_info(const CommandRow& row)
{
    com::ClassInfo info;
    info.clsid = com::guid_literal(row.clsid);
    info.prog_id = row.prog_id;
    std::wstring name = row.prog_id;
    // "VelkorPro.IdentityCmd" gives "IdentityCmd Class"; with no dot, npos + 1 wraps to 0 and the
    // whole ProgID is kept.
    info.description = name.substr(name.find(L'.') + 1) + L" Class";
    info.categories = {CATID_MxCommands};
    return info;
}

bool command_built(const CommandRow& row)
{
    return com::class_registry().find(com::guid_literal(row.clsid)).has_value();
}

}  // namespace velkor
