#pragma once
// Polygon layers with selected features: the layers whose selection can
// bound an export.
#include "core/layer_utils_filter.h"
#include "platform/carto/ilayer.h"

class SelectPolygonLayersWithSelectedFeatures final
    : public utils::clonable_filter_pred<ILayerPtr, SelectPolygonLayersWithSelectedFeatures> {
public:
    bool operator()(const ILayerPtr& layer) const override;
};
