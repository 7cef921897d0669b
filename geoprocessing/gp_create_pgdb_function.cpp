#include "geoprocessing/gp_create_pgdb_function.h"

#include "geoprocessing/gp_string_ids.h"
#include "platform/geodatabase/workspace_factory.h"

const gp_tool_descriptor GpCreatePGDBFunction::descriptor{L"CreatePGDB", 12111, 12112,
                                                          gputils::ids::category_data_management, 30006};

namespace {
const gp_tool_registrar registrar(GpCreatePGDBFunction::descriptor, create_gp_tool<GpCreatePGDBFunction>);
}

GpCreatePGDBFunction::GpCreatePGDBFunction() : GpFunction(L".gpkg", 12508, 12510) {}

IWorkspaceFactoryPtr GpCreatePGDBFunction::create_workspace_factory()
{
    return gdb::new_access_workspace_factory();
}
