#pragma once
// The features under a click on the map window, for the feature report tool.
#include <string>
#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ilayer.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/spatial_reference.h"

VK_INTERFACE(IApplication);
class QWidget;

namespace velkor {

struct identify_result {
    IFeaturePtr feature;
    std::wstring name;
    IFeatureLayerPtr layer;
};

// The map rectangle a click at device pixel (x, y) searches: the point
// grown by the document's search tolerance, in the map's coordinate system
// (none when the map has none); false without a map window. A click in
// another map window (`map_window`, a catalog preview; null for the
// document's) searches that window's map by the same tolerance in pixels.
struct search_box {
    double xmin, ymin, xmax, ymax;
    ISpatialReferencePtr reference;
};
bool click_search_box(IApplication* application, QWidget* map_window, long x, long y, search_box& box);

// Appends the features of `layer` (group layers walked) that meet the box,
// projected into each layer's coordinate system; layers that are hidden or
// have no features are skipped.
void identify_layer(ILayer* layer, const search_box& box, std::vector<identify_result>& results);

}  // namespace velkor
