#pragma once
// A click on a surface, hull or fishnet command, from the dialog to the
// result in the map: the command's layer filter, its dialog seeded from the
// settings, and, after OK, the run of surface_command_runs.h. Failures and
// cancellation raise; the click handler shows them.
#include "core/layer_utils_filter.h"
#include "platform/carto/ilayer.h"

class IApplication;

namespace velkor {

class ProgressTracker;

namespace config {
class CreateContourConfig;
class CreateGridConfig;
class CreateFishnetConfig;
}  // namespace config

// Raster layers (Convert Grid to Contour).
class SelectRasterLayers final : public utils::clonable_filter_pred<ILayerPtr, SelectRasterLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override;
};

// Polyline feature layers whose workspace is not being edited (Create Grid from Contours).
class SelectPolylineLayers final : public utils::clonable_filter_pred<ILayerPtr, SelectPolylineLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override;
};

// Feature layers with a feature class of any shape (Convex Hull).
class SelectValidFeatureLayers final : public utils::clonable_filter_pred<ILayerPtr, SelectValidFeatureLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override;
};

void execute_create_contours(IApplication* application, const config::CreateContourConfig& settings,
                             ProgressTracker& tracker);
void execute_create_grid(IApplication* application, const config::CreateGridConfig& settings, ProgressTracker& tracker);
void execute_convex_hull(IApplication* application, ProgressTracker& tracker);
void execute_create_fishnet(IApplication* application, const config::CreateFishnetConfig& settings,
                            ProgressTracker& tracker);

}  // namespace velkor
