#pragma once
// The feature a callout is built for: its layer, its name and its field
// values as the layer shows them; and the search for the topmost feature
// under a click.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"
#include "platform/geometry/igeometry.h"

VK_INTERFACE(IFeature);

namespace velkor {

struct CalloutFeatureValue {
    std::wstring name;
    int type = 0;
    std::wstring display_text;
    // The bytes of a blob or raster value, which may hold a picture.
    std::vector<std::uint8_t> bytes = {};
};

struct CalloutFeature {
    ILayerPtr layer;
    // The feature's shape, in the layer's coordinates; may be null.
    IGeometryPtr shape;
    std::wstring feature_name;
    std::vector<CalloutFeatureValue> values;
};

// The values of a feature of the layer, "<null>" for nulls.
CalloutFeature callout_feature_of(ILayer* layer, IFeature* feature);

// The first feature in the area of the first layer (group members depth
// first) that is visible at the map scale and finds one.
bool identify_callout_feature(ILayer* layer, IGeometry* area, double map_scale, CalloutFeature& found);

}  // namespace velkor
