#include "platform/carto/layer_extent.h"

#include <vector>

#include "platform/carto/group_layer.h"
#include "platform/carto/layer_walk.h"
#include "platform/com/com_error.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/rectangle_projection.h"

namespace carto {

IEnvelopePtr layer_area_in(ILayer* layer, ISpatialReference* system)
{
    if (!layer)
        return nullptr;
    if (const auto members = members_of(layer); !members.empty()) {
        // Members may each have a system of their own.
        std::vector<IEnvelopePtr> areas;
        for (const auto& member : members)
            areas.push_back(layer_area_in(member, system));
        return union_of(areas);
    }
    IEnvelopePtr area = layer->AreaOfInterest();
    if (!area || area->IsEmpty() || !system)
        return area;
    try {
        return projected_extent(area, system);
    } catch (const _com_error&) {
        // Counted as stored: better than not at all.
        return area;
    }
}

}  // namespace carto
