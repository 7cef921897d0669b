/*
 * Walks the layer tree in the way the mode asks and gathers one hit per layer that has something
 * at the searched area. Groups are descended into, rasters give the values at the middle of the
 * area, and feature layers are queried with a spatial filter. Each feature found also brings the
 * rows related to it, followed recursively from class to class. Rows already listed for a layer
 * are remembered in the caller's set, so passing the same set to a further run leaves them out.
 */
#include "identify/identify_search.h"

#include <algorithm>
#include <iterator>

#include "core/layer_utils.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/relationship_class.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/irelational_operator.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {
namespace {

// Works on a clone because projecting changes the geometry in place, and the same area is used for
// the other layers too. If either side has no spatial reference, the coordinates are taken as they
// are.
IGeometryPtr area_in(IEnvelope* area, ISpatialReference* reference)
{
    IGeometryPtr copy(IClonePtr(area)->Clone());
    if (reference && copy->SpatialReference())
        copy->Project(reference);
    return copy;
}

// The middle of the searched area, where the user clicked.
IGeometryPtr centre_of(IGeometry* area)
{
    IEnvelopePtr box = area->Envelope();
    IPointPtr point(create_geometry(esriGeometryPoint));
    // A box from 10 to 14 in x and 20 to 26 in y gives the point 12, 23.
    point->PutCoords((box->XMin() + box->XMax()) / 2, (box->YMin() + box->YMax()) / 2);
    point->put_SpatialReference(area->SpatialReference());
    return IGeometryPtr(point);
}

// Whether the feature's shape lies under the point.
bool lies_under(IFeature* feature, IGeometry* point)
{
    try {
        IRelationalOperatorPtr shape{feature->Shape()};
        return shape && !shape->Disjoint(point);
    } catch (const _com_error&) {
        // A failed test counts as not under the point: the feature is still listed, but among the
        // neighbours.
        return false;
    }
}

}  // namespace

std::vector<LayerHit> IdentifySearch::run(IdentifyMode mode, ILayer* layer, IEnvelope* area, SeenRows& seen)
{
    std::vector<LayerHit> hits;
    // The chosen layer is searched directly, without the visibility, scale and selectability
    // tests; a layer not in the tree gives no hits.
    if (mode == IdentifyMode::one_layer) {
        if (const LayerTree::Node* node = tree_.find_by_layer(layer); node)
            visit_node(*node, mode, area, seen, hits);
        return hits;
    }
    visit(tree_.root_children(), mode, area, seen, hits);
    return hits;
}

// A group passes the mode on, so its children face the same tests. The result matters only to the
// top-most search, as a walk in another mode returns false even when it found something.
bool IdentifySearch::visit_node(const LayerTree::Node& node, IdentifyMode mode, IEnvelope* area, SeenRows& seen,
                                std::vector<LayerHit>& hits)
{
    if (utils::is_group_layer(node.layer))
        return visit(node.children, mode, area, seen, hits);
    return identify_layer(node.layer, area, seen, hits);
}

bool IdentifySearch::in_scale_range(ILayer* layer)
{
    try {
        const double scale = map_->MapScale();
        const double most = layer->MaximumScale();
        const double least = layer->MinimumScale();
        // A bound of 0 means no limit. With a maximum of 1000 and a minimum of 50000, a map scale
        // of 25000 is in range, while 500 and 100000 are out; the bounds themselves are in.
        return !(most > 0 && most > scale) && !(least > 0 && least < scale);
    } catch (const _com_error&) {
        // A map not drawn yet has no scale: no layer is out of range then.
        return true;
    }
}

bool IdentifySearch::visit(const std::vector<int>& children, IdentifyMode mode, IEnvelope* area, SeenRows& seen,
                           std::vector<LayerHit>& hits)
{
    for (const int id : children) {
        const LayerTree::Node* node = tree_.find(id);
        if (!node || !node->layer)
            continue;
        switch (mode) {
        case IdentifyMode::top_most:
            if (!in_scale_range(node->layer))
                continue;
            // The first visible child with a hit ends the search, and the true result stops the
            // enclosing groups as well.
            if (tree_.is_visible(id) && visit_node(*node, mode, area, seen, hits))
                return true;
            break;
        case IdentifyMode::visible:
            if (tree_.is_visible(id))
                visit_node(*node, mode, area, seen, hits);
            break;
        case IdentifyMode::selectable: {
            const IFeatureLayerPtr features(node->layer);
            // Groups are entered whatever they hold, since selectability belongs to the feature
            // layers inside; rasters are passed over in this mode.
            if (utils::is_group_layer(node->layer) || (features && features->Selectable()))
                visit_node(*node, mode, area, seen, hits);
            break;
        }
        default: visit_node(*node, mode, area, seen, hits);
        }
    }
    return false;
}

bool IdentifySearch::identify_layer(ILayer* layer, IEnvelope* area, SeenRows& seen, std::vector<LayerHit>& hits)
{
    LayerHit hit;
    hit.layer = layer;
    if (const IRasterLayerPtr raster(layer); raster) {
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        area->QueryCoords(&xmin, &ymin, &xmax, &ymax);
        hit.raster_values = raster_values_at(raster->FilePath(), (xmin + xmax) / 2, (ymin + ymax) / 2);
        if (hit.raster_values.empty())
            return false;
        hits.push_back(std::move(hit));
        return true;
    }
    const IFeatureLayerPtr features(layer);
    const IFeatureClassPtr feature_class = features ? features->FeatureClass() : nullptr;
    if (!feature_class)
        return false;
    const ISpatialFilterPtr filter = gdb::new_spatial_filter();
    const IGeometryPtr searched = area_in(area, IGeoDatasetPtr(feature_class)->SpatialReference());
    filter->putref_Geometry(searched);
    filter->put_GeometryField(feature_class->ShapeFieldName());
    filter->put_SpatialRel(esriSpatialRelIntersects);
    // Through the layer, so that its definition query applies.
    const IFeatureCursorPtr cursor = features->Search(filter, false);
    // Created empty at the layer's first use. Object ids are unique only within a class, so each
    // layer has its own set; rows without an id can't be recognised again and are always listed.
    std::set<long long>& listed = seen[layer];
    // What lies under the click comes first, then its neighbours within the tolerance.
    const IGeometryPtr clicked = centre_of(searched.get());
    std::vector<RowHit> beside;
    for (IFeaturePtr feature = cursor->NextFeature(); feature; feature = cursor->NextFeature()) {
        if (feature->HasOID() && !listed.insert(feature->OID()).second)
            continue;
        // The cursor was opened without recycling, so each feature is an object of its own and may
        // be kept in the record after the cursor moves on.
        RowHit row;
        row.record.assign({layer, IRowPtr(feature), layer->Name()});
        // Fresh for each feature, or only the first one would get its related rows.
        std::set<std::wstring> expanded;
        row.related = related_rows_of(IRowPtr(feature), expanded);
        (lies_under(feature.get(), clicked.get()) ? hit.rows : beside).push_back(std::move(row));
    }
    // If A and C lie beside the click and B under it, the order found A, B, C becomes B, A, C.
    std::move(beside.begin(), beside.end(), std::back_inserter(hit.rows));
    // Reporting nothing lets the top-most search go on to the next layer.
    if (hit.rows.empty())
        return false;
    hits.push_back(std::move(hit));
    return true;
}

// The set of expanded class names is shared through the whole recursion, which ends it when
// relationships lead back to a class already visited. A class is expanded for the first of its
// rows reached: if a parcel has owners O1 and O2, both are listed, but only O1 gets related rows
// of its own.
std::vector<RelatedRows> related_rows_of(IRow* row, std::set<std::wstring>& expanded)
{
    std::vector<RelatedRows> groups;
    const IObjectClassPtr object_class(row->Table());
    if (!object_class || !expanded.insert(object_class->AliasName()).second)
        return groups;
    const IEnumRelationshipClassPtr relations = object_class->RelationshipClasses(esriRelRoleAny);
    if (!relations)
        return groups;
    relations->Reset();
    for (IRelationshipClassPtr relation = relations->Next(); relation; relation = relations->Next()) {
        for (const IRowPtr& other : relation->GetObjectsRelatedToObject(row)) {
            const IObjectClassPtr other_class(other->Table());
            const std::wstring class_name = other_class ? other_class->AliasName() : std::wstring();
            // Grouped by class name, so rows of one class reached through several relationships
            // share a group.
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const RelatedRows& g) { return g.class_name == class_name; });
            if (group == groups.end()) {
                groups.push_back({class_name, IFeatureClassPtr(other_class) != nullptr, {}});
                // The iterator is fetched again because push_back may have moved the vector's
                // contents.
                group = std::prev(groups.end());
            }
            RowHit hit;
            hit.record.assign({nullptr, other, class_name});
            hit.related = related_rows_of(other, expanded);
            group->rows.push_back(std::move(hit));
        }
    }
    return groups;
}

}  // namespace velkor
