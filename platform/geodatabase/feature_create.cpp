#include "platform/geodatabase/feature_create.h"

#include <gdal_version.h>

namespace gdb {
namespace {

// The layer's own write, which OGR keeps protected behind CreateFeature.
struct LayerWrite : OGRLayer {
    static OGRErr create(OGRLayer& layer, OGRFeature& feature)
    {
        return (layer.*(&LayerWrite::ICreateFeature))(&feature);
    }
};

// What CreateFeature would turn before writing: curves and measures.
[[maybe_unused]] bool needs_conversion(const OGRFeature& feature)
{
    for (int i = 0; i < feature.GetGeomFieldCount(); ++i) {
        const OGRGeometry* shape = feature.GetGeomFieldRef(i);
        if (!shape)
            continue;
        const OGRwkbGeometryType type = shape->getGeometryType();
        if (OGR_GT_IsNonLinear(type) || OGR_GT_HasM(type))
            return true;
    }
    return false;
}

}  // namespace

OGRErr create_feature(OGRLayer& layer, OGRFeature& feature)
{
    // CreateFeature is known to do nothing else in the GDAL we build on;
    // another release may, so it keeps the public path.
#if GDAL_VERSION_MAJOR == 3 && GDAL_VERSION_MINOR == 6
    if (!needs_conversion(feature))
        return LayerWrite::create(layer, feature);
#endif
    return layer.CreateFeature(&feature);
}

}  // namespace gdb
