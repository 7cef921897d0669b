/*
 * Finds the lines that may cut the current one, by a query on the input layer itself that leaves
 * the line out by its object id. The field names are read once, in the constructor.
 */
#include "operations/shape/intersect_split_converter_oper.h"

#include "operations/fake_progress_tracker.h"
#include "operations/selection_input_cursor_creator.h"
#include "operations/shape/polyline_split_converter.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

IntersectSplitConverterOper::IntersectSplitConverterOper(PolylineSplitConverter& converter)
    : CrossingSplitConverterOper(converter)
{
    const ITablePtr& input = converter.input_table();
    oid_field_ = input->OIDFieldName();
    if (IFeatureClassPtr feature_class = input)
        shape_field_ = feature_class->ShapeFieldName();
}

ICursorPtr IntersectSplitConverterOper::open_cutters(IGeometry* shape, IRow* row)
{
    ISpatialFilterPtr filter = gdb::new_spatial_filter();
    // Without a shape the spatial condition is left out, and all other rows that the selection
    // rule lets through are cutters.
    if (shape) {
        filter->putref_Geometry(shape);
        filter->put_GeometryField(shape_field_);
        filter->put_SpatialRel(esriSpatialRelIntersects);
    }
    // Only the shape column is asked for, so other fields of the cutters must not be read.
    filter->put_SubFields(shape_field_);
    // The line itself is no cutter.
    filter->put_WhereClause(L"NOT " + oid_field_ + L"=" + std::to_wstring(row->OID()));

    SelectionInputCursorCreator creator(converter.input(), IQueryFilterPtr(filter));
    creator.use_selection = converter.use_selection;
    FakeProgressTracker silent;
    ICursorPtr cursor;
    long count = 0;
    return creator.create_cursor(cursor, silent, count);
}
