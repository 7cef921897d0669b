/*
 * Computes the rectangle a layer covers, expressed in a requested coordinate system. Both public
 * functions run area_in, which walks down a composite layer, projects the area of each leaf and
 * unites the results on the way back up. The flag they pass decides whether a leaf reports its
 * stored area or one measured from the features its query leaves.
 */
#include "platform/carto/layer_extent.h"

#include <vector>

#include "platform/carto/group_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/layer_walk.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/rectangle_projection.h"

namespace carto {
namespace {

// The extent of the shapes a feature layer's definition query leaves; the
// layer's area of interest when it has no query.
IEnvelopePtr queried_area(ILayer* layer)
{
    ITableDefinitionPtr definition{layer};
    IFeatureLayerPtr features{layer};
    IFeatureClassPtr feature_class = features ? features->FeatureClass() : nullptr;
    // A layer that is no feature layer, has no feature class or has an empty query is not
    // searched.
    if (!definition || !feature_class || definition->DefinitionExpression().empty())
        return layer->AreaOfInterest();
    IQueryFilterPtr filter = gdb::new_query_filter();
    // Only the shape field is asked for, since nothing else of a feature is read here.
    filter->put_SubFields(feature_class->ShapeFieldName());
    // Stays null when the query leaves no feature with a non-empty shape; the caller then gets no
    // area rather than the layer's full one.
    IEnvelopePtr area;
    IFeatureCursorPtr cursor = features->Search(filter.get(), true);
    while (IFeaturePtr feature = cursor->NextFeature()) {
        IGeometryPtr shape = feature->Shape();
        if (!shape || shape->IsEmpty())
            continue;
        IEnvelopePtr envelope = shape->Envelope();
        if (!area)
            area = envelope;
        else
            area->Union(envelope.get());
    }
    return area;
}

IEnvelopePtr area_in(ILayer* layer, ISpatialReference* system, bool queried)
{
    if (!layer)
        return nullptr;
    // A group without members falls through and is asked for its own area.
    if (const auto members = members_of(layer); !members.empty()) {
        // Members may each have a system of their own.
        std::vector<IEnvelopePtr> areas;
        for (const auto& member : members)
            areas.push_back(area_in(member, system, queried));
        return union_of(areas);
    }
    IEnvelopePtr area = queried ? queried_area(layer) : layer->AreaOfInterest();
    if (!area || area->IsEmpty() || !system)
        return area;
    try {
        return projected_extent(area, system);
    } catch (const _com_error&) {
        // Counted as stored: better than not at all.
        return area;
    }
}

}  // namespace

IEnvelopePtr layer_area_in(ILayer* layer, ISpatialReference* system)
{
    return area_in(layer, system, false);
}

IEnvelopePtr layer_shown_area_in(ILayer* layer, ISpatialReference* system)
{
    return area_in(layer, system, true);
}

}  // namespace carto
