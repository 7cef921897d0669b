#pragma once
// Create Personal GDB: a personal geodatabase, here a GeoPackage file ".gpkg".
#include "geoprocessing/gp_create_gdb_function_base.h"
#include "geoprocessing/gp_function.h"

class GpCreatePGDBFunction : public GpFunction<GpCreatePGDBFunction, GpCreateGDBFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpCreatePGDBFunction();

protected:
    IWorkspaceFactoryPtr create_workspace_factory() override;
};
