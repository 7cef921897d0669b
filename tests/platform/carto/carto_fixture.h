/*
 * Builds the GeoPackage through the geodatabase interfaces and gives tests short ways to query it.
 * make_data() creates the file, defines both tables with make_field() and inserts the rows, then
 * returns the open workspace, from which a test opens a table by name. where() makes a filter for
 * a search, and texts() drains the resulting cursor into a set that can be compared with the
 * expected names.
 */
#pragma once
// Small real datasets for the map model's tests: a GeoPackage with a
// "cities" feature class and an "owners" table, made in a temporary folder.
#include <filesystem>
#include <set>
#include <string>

#include "platform/com/path_text.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"

namespace carto::test {

// One row of the "cities" class; x and y are coordinates in the geographic system that make_data()
// gives the shape field.
struct City {
    const wchar_t* name;
    int population;
    double x, y;
};

// Populations rise in steps of 1,000, so a limit between two of them splits the rows cleanly: POP
// > 2000 matches C, D and E.
inline const City cities[] = {
    {L"A", 500, 10, 50}, {L"B", 1500, 11, 51}, {L"C", 2500, 12, 52}, {L"D", 3500, 13, 53}, {L"E", 4500, 14, 54},
};

// A length of 0 leaves the field's own length untouched, as for the types here that need none.
inline IFieldEditPtr make_field(const std::wstring& name, esriFieldType type, long length = 0)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_Type(type);
    if (length > 0)
        field->put_Length(length);
    return field;
}

// The GeoPackage "data.gpkg" in the folder, with "cities" (points, NAME,
// POP) and "owners" (OWNER) filled.
inline IFeatureWorkspacePtr make_data(const std::filesystem::path& folder)
{
    auto factory = gdb::new_access_workspace_factory();
    // Create() makes the file and returns its name; the workspace itself is opened from that
    // name's path.
    auto name = factory->Create(com::path_text(folder), L"data");
    IFeatureWorkspacePtr workspace(factory->OpenFromFile(name->PathName()));

    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    // The geometry type and spatial reference belong to the shape field, so they are set on its
    // definition before the class is created. The name "SHAPE" must match the one passed to
    // CreateFeatureClass().
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(esriGeometryPoint);
    definition->put_SpatialReference(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326));
    auto shape = make_field(L"SHAPE", esriFieldTypeGeometry);
    shape->put_GeometryDef(definition);
    fields->AddField(shape);
    fields->AddField(make_field(L"NAME", esriFieldTypeString, 20));
    fields->AddField(make_field(L"POP", esriFieldTypeInteger));
    auto cities_class =
        workspace->CreateFeatureClass(L"cities", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
    ITablePtr table(cities_class);
    auto cursor = table->Insert(false);
    // One buffer serves all the rows. Each round overwrites name, population and shape, so nothing
    // of the previous city is left in it.
    auto buffer = table->CreateRowBuffer();
    for (const auto& city : test::cities) {
        buffer->put_Value(table->FindField(L"NAME"), VARIANT(city.name));
        buffer->put_Value(table->FindField(L"POP"), VARIANT(static_cast<std::int32_t>(city.population)));
        // A new point for each city, because the shape is handed over by reference and changing a
        // shared point could reach a row already given.
        IPointPtr point(create_geometry(esriGeometryPoint));
        point->PutCoords(city.x, city.y);
        IFeatureBufferPtr(buffer)->putref_Shape(point);
        cursor->InsertRow(buffer);
    }

    IFieldsEditPtr owner_fields = gdb::new_fields();
    owner_fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    owner_fields->AddField(make_field(L"OWNER", esriFieldTypeString, 20));
    auto owners = workspace->CreateTable(L"owners", owner_fields, gdb::CLSID_Object, GUID_NULL, L"");
    auto owner_cursor = owners->Insert(false);
    auto owner_buffer = owners->CreateRowBuffer();
    for (const wchar_t* owner : {L"Ann", L"Bo"}) {
        owner_buffer->put_Value(owners->FindField(L"OWNER"), VARIANT(owner));
        owner_cursor->InsertRow(owner_buffer);
    }
    return workspace;
}

// The values of a text field over the rows of a cursor, sorted.
inline std::set<std::wstring> texts(ICursor* cursor, const std::wstring& field)
{
    // A set drops duplicates, so its size counts distinct texts, not rows.
    std::set<std::wstring> result;
    const long index = cursor->FindField(field);
    while (auto row = cursor->NextRow())
        result.insert(row->Value(index).bstrVal());
    return result;
}

// The same for a feature cursor, which is advanced with NextFeature(). The cursor is at its end
// afterwards, so a second reading needs a new search.
inline std::set<std::wstring> texts(IFeatureCursor* cursor, const std::wstring& field)
{
    std::set<std::wstring> result;
    const long index = cursor->FindField(field);
    while (auto feature = cursor->NextFeature())
        result.insert(feature->Value(index).bstrVal());
    return result;
}

// The clause goes into the filter as written, so text values need their SQL quotes: NAME = 'A'.
inline IQueryFilterPtr where(const std::wstring& clause)
{
    auto filter = gdb::new_query_filter();
    filter->put_WhereClause(clause);
    return filter;
}

}  // namespace carto::test
