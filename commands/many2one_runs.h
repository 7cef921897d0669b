#pragma once
// What the many-to-one commands do on a click: the dialog pre-filled from
// the command's settings, then one shape per group of the input's features
// written into the output the dialog created, and the result in the map. A
// run that fails, is cancelled or writes nothing leaves no output behind.
#include "core/layer_utils_filter.h"
#include "platform/carto/ilayer.h"

VK_INTERFACE(IApplication);
VK_INTERFACE(IMxDocument);

namespace velkor {

class ProgressTracker;

namespace config {
class Many2OneConfig;
}

// Make One Polygon from Points: the points of a group, in input order or
// around their centre, as the vertices of one polygon.
void execute_points2polygon(IApplication* application, IMxDocument* document, const config::Many2OneConfig& settings,
                            const utils::filter_pred<ILayerPtr>& filter, ProgressTracker& tracker);
// Make One Polyline from Points: the same vertices as one polyline.
void execute_points2polyline(IApplication* application, IMxDocument* document, const config::Many2OneConfig& settings,
                             const utils::filter_pred<ILayerPtr>& filter, ProgressTracker& tracker);
// Make One Polygon from Polylines: the polylines of a group joined into one
// ring. Where they cross or branch, the user is warned, the points are
// marked in the map and the command ends without output.
void execute_polylines2polygon(IApplication* application, IMxDocument* document, const config::Many2OneConfig& settings,
                               const utils::filter_pred<ILayerPtr>& filter, ProgressTracker& tracker);

}  // namespace velkor
