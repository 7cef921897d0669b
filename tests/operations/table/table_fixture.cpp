/*
 * Creates a table or feature class from a column list and fills it through one insert cursor.
 * make_table lays the fields out in a fixed order, OBJECTID, then SHAPE if a geometry type is
 * given, then the columns, and passes the rows to add_rows. add_rows walks the table's own fields,
 * so the values of a row must follow the order of the editable fields that are neither OID nor
 * geometry.
 */
#include "tests/operations/table/table_fixture.h"

#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace.h"

namespace velkor::test {

ITablePtr make_table(IWorkspace* workspace, const std::wstring& name, esriGeometryType geometry,
                     const std::vector<Column>& columns, const std::vector<Row>& rows,
                     ISpatialReference* spatial_reference)
{
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(gdb::test::make_field(L"OBJECTID", esriFieldTypeOID));
    if (geometry != esriGeometryNull) {
        IFieldEditPtr shape = gdb::test::shape_field(geometry);
        IGeometryDefEditPtr definition = shape->GeometryDef();
        definition->put_SpatialReference(spatial_reference);
        fields->AddField(shape);
    }
    for (const Column& column : columns)
        fields->AddField(gdb::test::make_field(column.name, column.type, column.length));
    IFeatureWorkspacePtr features = workspace;
    ITablePtr table = geometry == esriGeometryNull
        ? ITablePtr(features->CreateTable(name, fields, gdb::CLSID_Object, GUID_NULL, L""))
        : ITablePtr(
              features->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L""));
    add_rows(table, rows);
    return table;
}

void add_rows(ITable* table, const std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    ICursorPtr cursor = table->Insert(true);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    IFieldsPtr fields = table->Fields();
    for (const Row& row : rows) {
        std::size_t next = 0;
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            if (field->Type() == esriFieldTypeOID || !field->Editable())
                continue;
            if (field->Type() == esriFieldTypeGeometry) {
                // The rows share one buffer, so an empty text has to put null here; otherwise the
                // buffer would still hold the previous row's shape.
                IFeatureBufferPtr(buffer)->putref_Shape(row.wkt.empty() ? nullptr : from_wkt(row.wkt).get());
                continue;
            }
            // Only fields that take a value advance next. A row with too few values is filled up
            // with null: one value for two columns leaves the second null.
            buffer->put_Value(i, next < row.values.size() ? row.values[next] : VARIANT::make_null());
            ++next;
        }
        cursor->InsertRow(buffer);
    }
    cursor->Flush();
}

}  // namespace velkor::test
