#include "geoprocessing/gp_create_fgdb_function.h"

#include "geoprocessing/gp_string_ids.h"
#include "platform/geodatabase/workspace_factory.h"

const gp_tool_descriptor GpCreateFGDBFunction::descriptor{L"CreateFGDB", 12147, 12148,
                                                          gputils::ids::category_data_management, 30024};

namespace {
const gp_tool_registrar registrar(GpCreateFGDBFunction::descriptor, create_gp_tool<GpCreateFGDBFunction>);
}

GpCreateFGDBFunction::GpCreateFGDBFunction() : GpFunction(L".gdb", 12552, 12553) {}

IWorkspaceFactoryPtr GpCreateFGDBFunction::create_workspace_factory()
{
    return gdb::new_file_gdb_workspace_factory();
}
