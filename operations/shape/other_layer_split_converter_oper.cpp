/*
 * Supplies the cutting features for the crossing split from a separate layer, with a new cursor
 * for each request. The shape field's name is read once in the constructor, and open_cutters uses
 * it for both the spatial test and the list of fields to read.
 */
#include "operations/shape/other_layer_split_converter_oper.h"

#include "operations/fake_progress_tracker.h"
#include "operations/selection_input_cursor_creator.h"
#include "operations/shape/polyline_split_converter.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

OtherLayerSplitConverterOper::OtherLayerSplitConverterOper(PolylineSplitConverter& converter)
    : CrossingSplitConverterOper(converter)
{
    if (IFeatureClassPtr feature_class = converter.splitter_layer.table())
        shape_field_ = feature_class->ShapeFieldName();
    // The search passes over a cutter it cannot place, which would leave
    // the lines it crosses whole without a word.
    refuse_unmeasurable_cutter(nullptr);
}

ICursorPtr OtherLayerSplitConverterOper::open_cutters(IGeometry* shape, IRow*)
{
    ISpatialFilterPtr filter = gdb::new_spatial_filter();
    // Without a shape no spatial test is set, so the cursor is not limited to one place.
    if (shape) {
        filter->putref_Geometry(shape);
        filter->put_GeometryField(shape_field_);
        filter->put_SpatialRel(esriSpatialRelIntersects);
    }
    filter->put_SubFields(shape_field_);

    SelectionInputCursorCreator creator(converter.splitter_layer, IQueryFilterPtr(filter));
    // This is the splitter layer's own flag, separate from the selection setting of the input
    // rows.
    creator.use_selection = converter.use_selected_splitter_features;
    FakeProgressTracker silent;
    ICursorPtr cursor;
    long count = 0;
    return creator.create_cursor(cursor, silent, count);
}
