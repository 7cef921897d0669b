/*
 * Supplies what the shared create-geodatabase code leaves open: the extension, the captions and
 * the workspace factory.
 */
#include "geoprocessing/gp_create_fgdb_function.h"

#include "platform/geodatabase/workspace_factory.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpCreateFGDBFunction::descriptor{L"CreateFGDB", res::str::create_fgdb_tool_title,
                                                          res::str::create_fgdb_tool_description,
                                                          res::str::category_data_management, 30024};

namespace {
const gp_tool_registrar registrar(GpCreateFGDBFunction::descriptor, create_gp_tool<GpCreateFGDBFunction>);
}

// The arguments pass through GpFunction to the constructor of GpCreateGDBFunctionBase.
GpCreateFGDBFunction::GpCreateFGDBFunction()
    : GpFunction(L".gdb", res::str::output_file_gdb_name, res::str::output_file_gdb)
{
}

IWorkspaceFactoryPtr GpCreateFGDBFunction::create_workspace_factory()
{
    // The base uses this one factory both to recognise an existing geodatabase and to create the
    // new one.
    return gdb::new_file_gdb_workspace_factory();
}
