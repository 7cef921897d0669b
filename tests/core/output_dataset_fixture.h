#pragma once
// Small datasets on disk for the workspace, field and output tests.
#include <string>
#include <vector>

#include <gdal_priv.h>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace velkor::test {

using gdb::test::Kind;

// A workspace named "data" of the kind in the folder ("data", "data.gdb",
// "data.gpkg").
inline IFeatureWorkspacePtr make_workspace(Kind kind, const std::filesystem::path& folder)
{
    return gdb::test::create_workspace(kind, folder);
}

// A file geodatabase "<name>.gdb" whose feature dataset `feature_dataset`
// holds one point class "stations", written with GDAL itself.
inline void write_file_gdb_with_feature_dataset(const std::filesystem::path& folder, const std::string& name,
                                                const std::string& feature_dataset)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
    const std::string path = (folder / (name + ".gdb")).string();
    GDALDataset* dataset = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    CPLStringList options;
    options.SetNameValue("FEATURE_DATASET", feature_dataset.c_str());
    dataset->CreateLayer("stations", nullptr, wkbPoint, options.List());
    GDALClose(dataset);
}

inline IFieldsEditPtr fields_of(std::initializer_list<IFieldPtr> list)
{
    IFieldsEditPtr fields = gdb::new_fields();
    for (const IFieldPtr& field : list)
        fields->AddField(field);
    return fields;
}

inline IFieldEditPtr field(const std::wstring& name, esriFieldType type)
{
    return gdb::test::make_field(name, type);
}

inline IFieldEditPtr shape(esriGeometryType type, bool has_z = false)
{
    IFieldEditPtr field = gdb::test::shape_field(type);
    IGeometryDefEditPtr(field->GeometryDef())->put_HasZ(has_z);
    return field;
}

inline std::vector<std::wstring> names_of(IFields* fields)
{
    std::vector<std::wstring> names;
    for (long i = 0; i < fields->FieldCount(); ++i)
        names.push_back(fields->Field(i)->Name());
    return names;
}

// Inserts `count` rows with `value` in the field named `field_name`.
inline void insert_rows(ITable* table, int count, const std::wstring& field_name, int value = 1)
{
    const long index = table->FindField(field_name);
    ICursorPtr cursor = table->Insert(true);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    for (int i = 0; i < count; ++i) {
        buffer->put_Value(index, VARIANT(static_cast<std::int32_t>(value)));
        cursor->InsertRow(buffer);
    }
    cursor->Flush();
}

}  // namespace velkor::test
