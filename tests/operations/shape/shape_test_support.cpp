/*
 * Builds feature classes for the conversion tests, fills them and reads the results back for
 * checking. Fields go in as OBJECTID, SHAPE and then the caller's columns, and filling hands out
 * values in that same order. The reading helpers each open their own unfiltered search cursor, so
 * they see all rows and can be called one after another on the same table.
 */
#include "tests/operations/shape/shape_test_support.h"

#include <gtest/gtest.h>

#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor::test {

ITablePtr create_table_in(IWorkspace* workspace, const std::wstring& name, esriGeometryType geometry,
                          ISpatialReference* reference, const std::vector<ColumnSpec>& columns)
{
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(gdb::test::make_field(L"OBJECTID", esriFieldTypeOID));
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(geometry);
    definition->put_SpatialReference(reference);
    IFieldEditPtr shape = gdb::test::make_field(L"SHAPE", esriFieldTypeGeometry);
    shape->put_GeometryDef(definition);
    fields->AddField(shape);
    for (const ColumnSpec& column : columns)
        fields->AddField(gdb::test::make_field(column.name, column.type, column.length));
    return IFeatureWorkspacePtr(workspace)->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL,
                                                               esriFTSimple, L"SHAPE", L"");
}

void add_shapes(ITable* table, const std::vector<IGeometryPtr>& shapes, const std::vector<VARIANT>& values)
{
    ICursorPtr cursor = table->Insert(true);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    IFieldsPtr fields = table->Fields();
    for (const IGeometryPtr& shape : shapes) {
        IFeatureBufferPtr(buffer)->putref_Shape(shape);
        // Starts again at zero for each shape, so all rows get the same values. Object id,
        // geometry and non-editable fields use up no value. With two editable columns and one
        // value, the first column gets it and the second is not put; surplus values are ignored.
        std::size_t next = 0;
        for (long i = 0; i < fields->FieldCount() && next < values.size(); ++i) {
            IFieldPtr field = fields->Field(i);
            if (field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry && field->Editable())
                buffer->put_Value(i, values[next++]);
        }
        cursor->InsertRow(buffer);
    }
    // The cursor was opened with buffering, so the last rows are sure to be in the table only
    // after this call.
    cursor->Flush();
}

::testing::AssertionResult shapes_are(ITable* table, const std::vector<std::string>& expected)
{
    std::vector<std::string> actual;
    std::size_t position = 0;
    bool same = true;
    ICursorPtr rows = table->Search(nullptr, false);
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow(), ++position) {
        IGeometryPtr shape = IFeaturePtr(row)->Shape();
        actual.push_back(shape ? to_wkt(shape) : "NULL");
        // A surplus row fails the comparison but is still collected, so the failure message lists
        // everything that was written.
        if (position >= expected.size())
            same = false;
        else if (expected[position] == "NULL")
            same = same && !shape;
        else
            same = same && shape && same_shape(shape, expected[position]);
    }
    // Too few rows leave the flag true: two matching rows against three expected shapes are caught
    // only by the sizes.
    if (same && actual.size() == expected.size())
        return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure() << "shapes written:";
    for (const std::string& text : actual)
        result << "\n  " << text;
    return result;
}

double total_measure(ITable* table)
{
    double total = 0.0;
    ICursorPtr rows = table->Search(nullptr, false);
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow()) {
        IGeometryPtr shape = IFeaturePtr(row)->Shape();
        // Area has to be tried first, because a polygon is also a curve and would otherwise add
        // its perimeter. A shape offering neither interface adds nothing.
        if (IAreaPtr area = shape)
            total += area->Area();
        else if (ICurvePtr curve = shape)
            total += curve->Length();
    }
    return total;
}

std::vector<double> shape_areas(ITable* table)
{
    std::vector<double> areas;
    ICursorPtr rows = table->Search(nullptr, false);
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow()) {
        IAreaPtr area = IFeaturePtr(row)->Shape();
        // A row without an area still gets an entry, which keeps index and row position in step.
        areas.push_back(area ? area->Area() : 0.0);
    }
    return areas;
}

}  // namespace velkor::test
