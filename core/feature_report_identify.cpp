/*
 * Turns a click into a small search rectangle and lists the features that meet it.
 * click_search_box converts the pixel to map coordinates, widens the point by a tolerance and
 * keeps the map's spatial reference with the box. identify_layer descends through group layers and
 * runs a spatial query on each visible feature layer. Results are appended, so one vector can
 * collect several layers in turn.
 */
#include "core/feature_report_identify.h"

#include <cmath>

#include "core/desktop_window.h"

#include "platform/carto/display_transformation.h"
#include "platform/carto/idisplay.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"

namespace velkor {
namespace {

// The feature's name as an identify result gives it: its display field, else its id.
std::wstring result_name(IFeature* feature, IFeatureLayer* layer)
{
    IFeatureClassPtr feature_class = layer->FeatureClass();
    const long field = feature_class ? feature_class->FindField(layer->DisplayField()) : -1;
    // A display field that is missing, null or not text falls through to the id, so a numeric
    // display field shows the id too.
    if (field >= 0) {
        const VARIANT value = feature->Value(field);
        if (value.vt() == VT_BSTR)
            return value.bstrVal();
    }
    return std::to_wstring(feature->OID());
}

// The box as the layer's data holds it: a map in another coordinate system
// than the layer searches the layer's own coordinates.
IGeometryPtr search_shape(const search_box& box, ISpatialReference* layer_reference)
{
    if (!box.reference)
        return IGeometryPtr(carto::envelope_of({box.xmin, box.ymin, box.xmax, box.ymax}, layer_reference));
    IEnvelopePtr area = carto::envelope_of({box.xmin, box.ymin, box.xmax, box.ymax}, box.reference);
    // Project changes the envelope in place. A layer without a reference is searched with the
    // map's coordinates as they are.
    if (layer_reference)
        area->Project(layer_reference);
    return IGeometryPtr(area);
}

}  // namespace

bool click_search_box(IApplication* application, QWidget* map_window, long x, long y, search_box& box)
{
    IMxDocumentPtr document = application ? IMxDocumentPtr(application->Document()) : nullptr;
    double mx = 0, my = 0;
    // The order of the tests matters: a null application gives a null document, so hWnd is reached
    // only with an application.
    if (!document || !desktop::map_point(map_window ? map_window : application->hWnd(), x, y, mx, my))
        return false;
    double tolerance = std::abs(document->SearchTolerance());
    IMapPtr map = document->FocusMap();
    if (map_window) {
        map = IMapPtr(desktop::window_map(map_window));
        IScreenDisplayPtr display{desktop::map_display(map_window)};
        if (!map || !display)
            return false;
        // Another window has a scale of its own, so the tolerance is converted from pixels there:
        // 3 pixels at 10 map units each give 30.
        tolerance = std::abs(display->DisplayTransformation()->ToMapDistance(document->SearchTolerancePixels()));
    }
    // A point at (100, 50) with tolerance 2 gives 98, 48, 102, 52. This is the only write to
    // `box`, so false leaves it unchanged.
    box = {mx - tolerance, my - tolerance, mx + tolerance, my + tolerance, map ? map->SpatialReference() : nullptr};
    return true;
}

void identify_layer(ILayer* layer, const search_box& box, std::vector<identify_result>& results)
{
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            identify_layer(group->Layer(i), box, results);
        return;
    }
    IFeatureLayerPtr feature_layer{layer};
    if (!layer->Visible() || !feature_layer || !feature_layer->FeatureClass())
        return;
    IFeatureClassPtr feature_class = feature_layer->FeatureClass();
    ISpatialReferencePtr reference =
        IGeoDatasetPtr(feature_class) ? IGeoDatasetPtr(feature_class)->SpatialReference() : nullptr;
    ISpatialFilterPtr filter = gdb::new_spatial_filter();
    filter->putref_Geometry(search_shape(box, reference));
    filter->put_SpatialRel(esriSpatialRelIntersects);
    filter->put_GeometryField(feature_class->ShapeFieldName());
    // False asks for a cursor that does not recycle its row object. The results keep every feature
    // after the cursor has moved on, which a reused row would not allow.
    IFeatureCursorPtr cursor = feature_layer->Search(filter, false);
    while (IFeaturePtr feature = cursor ? cursor->NextFeature() : nullptr)
        results.push_back({feature, result_name(feature, feature_layer), feature_layer});
}

}  // namespace velkor
