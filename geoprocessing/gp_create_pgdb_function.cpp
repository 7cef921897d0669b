/*
 * Registers the CreatePGDB tool and gives its base the .gpkg extension, the output parameter's
 * labels and the workspace factory.
 */
#include "geoprocessing/gp_create_pgdb_function.h"

#include "platform/geodatabase/workspace_factory.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpCreatePGDBFunction::descriptor{L"CreatePGDB", res::str::create_pgdb_tool_title,
                                                          res::str::create_pgdb_tool_description,
                                                          res::str::category_data_management, 30006};

namespace {
// Registration is a side effect of constructing this object, so nothing else in the file refers to
// it.
const gp_tool_registrar registrar(GpCreatePGDBFunction::descriptor, create_gp_tool<GpCreatePGDBFunction>);
}

GpCreatePGDBFunction::GpCreatePGDBFunction()
    : GpFunction(L".gpkg", res::str::output_personal_gdb_name, res::str::output_personal_gdb)
{
}

IWorkspaceFactoryPtr GpCreatePGDBFunction::create_workspace_factory()
{
    return gdb::new_access_workspace_factory();
}
