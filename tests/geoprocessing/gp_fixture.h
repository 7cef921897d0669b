/*
 * Builds test inputs straight through the geodatabase interfaces, without running a tool. A caller
 * first gets a workspace from one of the create functions, then passes it to create_feature_class
 * or create_table. Those two assemble a field set with make_field and let the workspace create the
 * dataset from it. In both, OBJECTID comes first and the caller's own fields come last. Nothing
 * here deletes what was created, so whoever owns the folder has to remove it.
 */
#pragma once
// Real datasets for geoprocessing tests: workspaces of each kind in a
// temporary folder, feature classes of a shape type (optionally with Z and
// a coordinate system) and tables with fields.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/spatial_reference.h"

namespace gp::test {

inline IFeatureWorkspacePtr create_workspace(IWorkspaceFactory* factory, const std::filesystem::path& folder,
                                             const std::wstring& name)
{
    IWorkspaceNamePtr created = factory->Create(com::path_text(folder), name);
    // The path is taken from the name object that Create returned, so callers can pass a bare name
    // such as "data" without knowing how the finished path looks.
    return factory->OpenFromFile(created->PathName());
}

// "data.gpkg" in the folder.
inline IFeatureWorkspacePtr create_geopackage(const std::filesystem::path& folder)
{
    return create_workspace(gdb::new_access_workspace_factory(), folder, L"data");
}

inline IFeatureWorkspacePtr create_file_gdb(const std::filesystem::path& folder)
{
    return create_workspace(gdb::new_file_gdb_workspace_factory(), folder, L"data");
}

inline IFieldEditPtr make_field(const std::wstring& name, esriFieldType type)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_Type(type);
    // Only text fields get an explicit length, so a test that writes longer values than 50
    // characters needs a field of its own.
    if (type == esriFieldTypeString)
        field->put_Length(50);
    return field;
}

using FieldList = std::vector<std::pair<std::wstring, esriFieldType>>;

// epsg 0 leaves the coordinate system unknown.
inline IFeatureClassPtr create_feature_class(IFeatureWorkspace* workspace, const std::wstring& name,
                                             esriGeometryType type, const FieldList& fields = {}, bool has_z = false,
                                             long epsg = 0)
{
    IFieldsEditPtr all = gdb::new_fields();
    all->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(type);
    definition->put_HasZ(has_z);
    // Both branches take a raw pointer out of a temporary smart pointer. The temporary lives until
    // the end of this whole statement, so the pointer is valid during the call; storing it in a
    // local variable first would leave it dangling.
    definition->put_SpatialReference(epsg ? create_spatial_reference_environment()->CreateSpatialReference(epsg).get()
                                          : create_unknown_coordinate_system().get());
    IFieldEditPtr shape = make_field(L"SHAPE", esriFieldTypeGeometry);
    shape->put_GeometryDef(definition);
    all->AddField(shape);
    for (const auto& [field_name, field_type] : fields)
        all->AddField(make_field(field_name, field_type));
    // The shape field name given here has to match the geometry field added above.
    return workspace->CreateFeatureClass(name, all, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

inline ITablePtr create_table(IFeatureWorkspace* workspace, const std::wstring& name, const FieldList& fields)
{
    IFieldsEditPtr all = gdb::new_fields();
    all->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    for (const auto& [field_name, field_type] : fields)
        all->AddField(make_field(field_name, field_type));
    return workspace->CreateTable(name, all, gdb::CLSID_Object, GUID_NULL, L"");
}

}  // namespace gp::test
