/*
 * Writes one smoothed row for each input row that has a shape. begin takes a copy of the shape,
 * and next smooths it, stores it and copies the attributes. The smoothing itself is virtual, so a
 * derived operator can replace it and keep the row handling.
 */
#include "operations/shape/polyline_smooth_converter_oper.h"

#include "operations/shape/polyline_smooth_converter.h"
#include "operations/shape_utils.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// An output that is no dataset, or that has no workspace, counts as not being a shapefile.
bool is_shapefile_output(const ITablePtr& output)
{
    IDatasetPtr dataset = output;
    IWorkspacePtr workspace = dataset ? dataset->Workspace() : nullptr;
    return workspace && workspace->Type() == esriFileSystemWorkspace;
}

}  // namespace

PolylineSmoothConverterOper::PolylineSmoothConverterOper(PolylineSmoothConverter& converter)
    : DecomposeConverterOper(converter), converter(converter),
      output_is_shapefile(is_shapefile_output(converter.output_table()))
{
    converter.null_shapes.reset();
}

void PolylineSmoothConverterOper::begin(IRow* row)
{
    IFeaturePtr feature = row;
    // smoothed changes its argument in place, so it has to work on a copy and not on the row's own
    // shape.
    current_geometry = feature ? feature->ShapeCopy() : nullptr;
    if (converter.null_shapes.skips(current_geometry))
        current_geometry = nullptr;
}

bool PolylineSmoothConverterOper::next(IRow* row)
{
    if (!current_geometry)
        return false;
    IGeometryPtr result = smoothed(current_geometry);
    store(result);
    copy_attributes(converter.field_map, row);
    // Clearing the shape makes the following call return false, which limits each input row to one
    // output row.
    current_geometry = nullptr;
    return true;
}

IGeometryPtr PolylineSmoothConverterOper::smoothed(IGeometry* geometry)
{
    ITopologicalOperator2Ptr(geometry)->put_IsKnownSimple_2(false);
    IPolycurvePtr curve = geometry;
    curve->Smooth(0.0);
    // Densifying must follow Smooth, because it is the curves made there that have to become
    // straight segments. Simplification comes last so that it sees the final segments.
    if (output_is_shapefile)
        curve->Densify(-1.0, -1.0);
    return utils::simplify_geometry(geometry, true);
}
