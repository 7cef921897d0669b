/*
 * Shared helpers that create an empty workspace of a chosen kind and the tables and fields tests
 * put in it. A test passes a folder to create_workspace, then builds its schema from make_field
 * and shape_field or takes one of the two ready-made tables. The folder belongs to the caller and
 * must outlive the workspace.
 */
#pragma once
// Fresh workspaces of each kind in a temporary folder.
#include <filesystem>
#include <string>

#include "platform/com/path_text.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {

// A new kind needs a case in both switches below. Without one it would fall through to the
// GeoPackage name and factory.
enum class Kind { FileGdb, Shapefile, GeoPackage };

// The result also serves as a suffix in parameterized test names, where GoogleTest accepts only
// letters, digits and underscores.
inline const char* kind_name(Kind kind)
{
    switch (kind) {
    case Kind::FileGdb: return "FileGdb";
    case Kind::Shapefile: return "Shapefile";
    case Kind::GeoPackage: break;
    }
    return "GeoPackage";
}

inline IWorkspaceFactoryPtr factory_for(Kind kind)
{
    switch (kind) {
    case Kind::FileGdb: return new_file_gdb_workspace_factory();
    case Kind::Shapefile: return new_shapefile_workspace_factory();
    case Kind::GeoPackage: break;
    }
    // GeoPackages are created through the access workspace factory.
    return new_access_workspace_factory();
}

// Creates the workspace "data" of the kind in the folder and opens it.
inline IWorkspacePtr create_workspace(Kind kind, const std::filesystem::path& folder)
{
    IWorkspaceFactoryPtr factory = factory_for(kind);
    IWorkspaceNamePtr name = factory->Create(com::path_text(folder), L"data");
    // The path comes from the name object Create returned, so the factory decides what the
    // workspace is called on disk.
    return factory->OpenFromFile(name->PathName());
}

// A length of 0 sets none and leaves the new field's own default.
inline IFieldEditPtr make_field(const std::wstring& name, esriFieldType type, long length = 0)
{
    IFieldEditPtr field = new_field();
    field->put_Name(name);
    field->put_Type(type);
    if (length > 0)
        field->put_Length(length);
    return field;
}

// The field is always called SHAPE, the name create_feature_class passes on as the shape field, so
// the two must change together. Without a spatial reference, null is set on the definition.
inline IFieldEditPtr shape_field(esriGeometryType type, bool has_z = false, ISpatialReference* sr = nullptr)
{
    IGeometryDefEditPtr definition = new_geometry_def();
    definition->put_GeometryType(type);
    definition->put_HasZ(has_z);
    definition->put_SpatialReference(sr);
    IFieldEditPtr field = make_field(L"SHAPE", esriFieldTypeGeometry);
    field->put_GeometryDef(definition);
    return field;
}

}  // namespace gdb::test

namespace gdb::test {

// A table "name" with an OID and a text field "note" of 250 characters.
inline ITablePtr create_note_table(IFeatureWorkspace* workspace, const std::wstring& name)
{
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(make_field(L"note", esriFieldTypeString, 250));
    return workspace->CreateTable(name, fields, CLSID_Object, GUID_NULL, L"");
}

// A feature class "name" with an OID, the shape field and a text field
// "label".
inline IFeatureClassPtr create_feature_class(IFeatureWorkspace* workspace, const std::wstring& name,
                                             esriGeometryType type, bool has_z = false, ISpatialReference* sr = nullptr)
{
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(shape_field(type, has_z, sr));
    // Labels are limited to 20 characters, so longer test values need a field of their own.
    fields->AddField(make_field(L"label", esriFieldTypeString, 20));
    return workspace->CreateFeatureClass(name, fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

}  // namespace gdb::test
