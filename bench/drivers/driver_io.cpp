/*
 * Splits a catalog path into a workspace kind, a workspace location and a class name, and opens or
 * creates the class from those three parts. A driver usually opens its input, builds a field set
 * from it, hands that set to create_feature_class, and only then asks field_map to pair the two
 * classes, since the map is read from the finished output. run_main stands around all of this: a
 * driver's body returns normally on success and throws on failure.
 */
#include "bench/drivers/driver_io.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "core/exception.h"
#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geodatabase/workspace_open.h"

namespace bench_driver {

namespace {

namespace fs = std::filesystem;

struct DatasetPath {
    gdb::WorkspaceKind kind;
    fs::path workspace;
    std::wstring name;
};

DatasetPath split_path(const std::string& text)
{
    // Made absolute first because the parent folder decides the workspace: a bare "roads.shp" has
    // an empty parent, but run from /data it becomes /data/roads.shp with the parent /data.
    const fs::path path = fs::absolute(fs::path(text));
    const fs::path parent = path.parent_path();
    const std::string extension = parent.extension().string();
    const std::wstring name = utils::from_utf8(path.filename().string());
    // The extension of the parent, not of the last component, picks the kind: /d/x.gpkg/roads
    // gives GeoPackage, workspace /d/x.gpkg and name roads.
    if (extension == ".gpkg")
        return {gdb::WorkspaceKind::GeoPackage, parent, name};
    if (extension == ".gdb")
        return {gdb::WorkspaceKind::FileGdb, parent, name};
    // Every other parent counts as a folder of shapefiles. The class name drops the extension
    // here, so /d/out/roads.shp gives the folder /d/out and the name roads.
    return {gdb::WorkspaceKind::ShapefileFolder, parent, utils::from_utf8(path.stem().string())};
}

std::wstring wide(const fs::path& path)
{
    return utils::from_utf8(path.string());
}

}  // namespace

IFeatureClassPtr open_feature_class(const std::string& path)
{
    const DatasetPath where = split_path(path);
    IFeatureWorkspacePtr workspace = gdb::open_workspace_at(where.kind, wide(where.workspace));
    return workspace->OpenFeatureClass(where.name);
}

IFieldsEditPtr output_fields(IFeatureClass* source, esriGeometryType shape_type)
{
    IFieldsEditPtr fields = gdb::new_fields();
    IFieldsPtr source_fields = source->Fields();
    for (long i = 0; i < source_fields->FieldCount(); ++i) {
        IFieldPtr field = source_fields->Field(i);
        IFieldEditPtr copy = field->Clone();
        if (field->Type() == esriFieldTypeGeometry) {
            // The definition is cloned as well, so that the new type is set on a copy while its
            // other properties carry over to the output.
            IGeometryDefEditPtr definition = field->GeometryDef()->Clone();
            definition->put_GeometryType(shape_type);
            copy->put_GeometryDef(definition);
        }
        fields->AddField(copy);
    }
    return fields;
}

std::vector<std::int32_t> field_map(ITable* from, ITable* to)
{
    std::vector<std::int32_t> map;
    IFieldsPtr fields = to->Fields();
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        const bool copied = field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry;
        // Position i of the map stands for output field i and holds an input index. With an input
        // of FID, Shape, NAME and an output of OBJECTID, SHAPE, NAME, DUP_GROUP the result is -1,
        // -1, 2, -1.
        map.push_back(copied ? static_cast<std::int32_t>(from->FindField(field->Name())) : -1);
    }
    return map;
}

IFieldsEditPtr shape_only_fields(esriGeometryType shape_type, ISpatialReference* spatial_reference)
{
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(shape_type);
    definition->put_SpatialReference(spatial_reference);
    IFieldEditPtr shape = gdb::new_field();
    shape->put_Name(L"SHAPE");
    shape->put_Type(esriFieldTypeGeometry);
    shape->put_GeometryDef(definition);
    IFieldsEditPtr fields = gdb::new_fields();
    // The result has two fields, with the object ID at index 0 ahead of the shape at index 1.
    add_field(fields, L"OBJECTID", esriFieldTypeOID);
    fields->AddField(shape);
    return fields;
}

void add_field(IFieldsEdit* fields, const std::wstring& name, esriFieldType type)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_Type(type);
    fields->AddField(field);
}

IFeatureClassPtr create_feature_class(const std::string& path, IFields* fields)
{
    const DatasetPath where = split_path(path);
    // A missing workspace is created from its parent folder and its own name: for /d/out.gdb/roads
    // these are /d and out.gdb.
    if (!gdb::is_workspace_at(where.kind, wide(where.workspace)))
        gdb::create_workspace_at(where.kind, wide(where.workspace.parent_path()), wide(where.workspace.filename()));
    IFeatureWorkspacePtr workspace = gdb::open_workspace_at(where.kind, wide(where.workspace));
    // CreateFeatureClass needs the name of the geometry field, and output_fields keeps whatever
    // name the source used, so it is looked up. "SHAPE" stays only when the set has no geometry
    // field.
    std::wstring shape_name = L"SHAPE";
    for (long i = 0; i < fields->FieldCount(); ++i) {
        if (fields->Field(i)->Type() == esriFieldTypeGeometry)
            shape_name = fields->Field(i)->Name();
    }
    return workspace->CreateFeatureClass(where.name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, shape_name,
                                         L"");
}

int run_main(int argc, char** argv, int argument_count, const char* usage,
             const std::function<void(const std::vector<std::string>&)>& body)
{
    // argc also counts the program name, so a driver with 3 arguments needs argc to be 4. A wrong
    // count exits with 2, which keeps it apart from a failed run.
    if (argc != argument_count + 1) {
        std::cerr << "usage: " << usage << '\n';
        return 2;
    }
    try {
        body(std::vector<std::string>(argv + 1, argv + argc));
        return 0;
    } catch (const _com_error& e) {
        std::cerr << "failed: " << utils::to_utf8(e.Description()) << '\n';
    } catch (const velkor::exception& e) {
        // The specific types are caught ahead of std::exception, because a handler for a base
        // class placed first would take the derived ones too.
        std::cerr << "failed: " << utils::to_utf8(e.message()) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "failed: " << e.what() << '\n';
    }
    // Reached from each of the handlers above, since success has already returned 0.
    return 1;
}

}  // namespace bench_driver
