/*
 * Writes a sub layer into one record that the layer's own properties, the elements and the
 * visibility flag share, and reads it back. The associated layer is not written, and loading
 * leaves that pointer as it was.
 */
#include "platform/carto/graphics_sub_layer.h"

namespace carto {

namespace {
const PersistClassRegistrar<GraphicsSubLayer> registrar(CLSID_GraphicsSubLayer, L"GraphicsSubLayer");
}

void GraphicsSubLayer::SaveProperties(PersistNode& record, PersistContext& context)
{
    // The flag is written only when true; LoadProperties reads a missing one as false, so both
    // states survive a round trip.
    layer_.save(record);
    if (use_associated_)
        record.set("use_associated_visibility", true);
    elements_.save(record, context);
}

void GraphicsSubLayer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    elements_.load(record, context);
    layer_.load(record);
    use_associated_ = record.flag_or("use_associated_visibility", false);
}

}  // namespace carto
