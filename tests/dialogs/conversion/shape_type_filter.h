/*
 * A layer filter that accepts feature layers whose shape type is in a given set; the dialog tests
 * pass it to a dialog to limit the layers its input list offers.
 */
#pragma once
// Feature layers of some shape types, as the commands' filters pass them.
#include <set>

#include "core/layer_utils_filter.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/table.h"

namespace velkor::test {

class ShapeTypes final : public utils::clonable_filter_pred<ILayerPtr, ShapeTypes> {
public:
    ShapeTypes(std::initializer_list<esriGeometryType> types) : types_(types) {}
    bool operator()(const ILayerPtr& layer) const override
    {
        // Null for a layer of another kind, which is then refused like one without a feature
        // class.
        IFeatureLayerPtr feature_layer(layer);
        IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
        return feature_class && types_.count(feature_class->ShapeType()) > 0;
    }

private:
    std::set<esriGeometryType> types_;
};

}  // namespace velkor::test
