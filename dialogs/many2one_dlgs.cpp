/*
 * Sets up the shared base dialog for three tools: each constructor passes its arguments on to the
 * base, then sets the help topic and calls setup() with a title and an output geometry type. No
 * method is overridden, so input choice, checks and OK handling are those of the base.
 */
#include "dialogs/many2one_dlgs.h"

#include "core/resource_text.h"
#include "res/string_ids.h"
#include "res/help_ids.h"

namespace velkor {

CPoints2PolygonDlg::CPoints2PolygonDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                       const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_gf_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = res::help::points2polygon;
    setup(load_string(res::str::make_one_polygon_from_points), esriGeometryPolygon, false);
}

CPoints2PolylineDlg::CPoints2PolylineDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_gf_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = res::help::points2polyline;
    setup(load_string(res::str::make_one_polyline_from_points), esriGeometryPolyline, false);
}

CPolylines2PolygonDlg::CPolylines2PolygonDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                             const utils::filter_pred<ILayerPtr>* layer_filter)
    : vk_simple_tool_fc_gf_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = res::help::polylines2polygon;
    // Nothing here names polylines as the input type; setup() is told the output type alone, as
    // for points.
    setup(load_string(res::str::make_one_polygon_from_polylines), esriGeometryPolygon, false);
}

}  // namespace velkor
