#pragma once
// Create File GDB: a file geodatabase, a folder named with ".gdb".
#include "geoprocessing/gp_create_gdb_function_base.h"
#include "geoprocessing/gp_function.h"

class GpCreateFGDBFunction : public GpFunction<GpCreateFGDBFunction, GpCreateGDBFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpCreateFGDBFunction();

protected:
    IWorkspaceFactoryPtr create_workspace_factory() override;
};
