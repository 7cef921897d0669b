// Table and feature class objects.
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/table_mixin.h"
#include "platform/geodatabase/table_files.h"
#include "platform/geodatabase/table_object.h"

#include <gdal_priv.h>

#include <memory>

#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geometry/mappable_coordinates.h"

namespace gdb {
namespace {

bool is_mappable(const OGREnvelope& box)
{
    return geometry::is_mappable(box.MinX) && geometry::is_mappable(box.MinY) && geometry::is_mappable(box.MaxX) &&
        geometry::is_mappable(box.MaxY);
}

// The extent of the rows' shapes, read row by row. A shape with a
// coordinate that is not finite or too large for a map is left out: one
// such point would make the whole extent impossible to show.
OGRErr mappable_extent_of_rows(OGRLayer& layer, OGREnvelope& extent)
{
    bool found = false;
    layer.ResetReading();
    for (std::unique_ptr<OGRFeature> feature(layer.GetNextFeature()); feature; feature.reset(layer.GetNextFeature())) {
        const OGRGeometry* shape = feature->GetGeometryRef();
        if (!shape || shape->IsEmpty())
            continue;
        OGREnvelope box;
        shape->getEnvelope(&box);
        if (!is_mappable(box))
            continue;
        extent.Merge(box);
        found = true;
    }
    layer.ResetReading();
    return found ? OGRERR_NONE : OGRERR_FAILURE;
}

// A table object with the given mixins over its own core.
template <template <class> class... Mixins>
class TableObject final : public com::Object<Mixins<TableObject<Mixins...>>...> {
public:
    TableObject(WorkspaceCore& workspace, OGRLayer& layer)
        : workspace_(workspace.object()), core_(std::make_unique<TableCore>(workspace, layer))
    {
        core_->set_object(static_cast<ITable*>(this));
    }
    TableCore& table_core() const { return *core_; }

private:
    IWorkspacePtr workspace_;
    std::unique_ptr<TableCore> core_;
};

using Table = TableObject<TableMixin>;
using FeatureClass = TableObject<TableMixin, FeatureClassMixin>;

}  // namespace

TableCore* table_core_of(IUnknown* table)
{
    auto* access = com::query<ITableCoreAccess>(table);
    return access ? &access->core_access() : nullptr;
}

unsigned long table_files_read(ITable* table)
{
    TableCore* core = table_core_of(table);
    if (!core)
        return 0;
    core->notice_disk_changes();
    return core->files_read();
}

ITablePtr find_table_object(WorkspaceCore& workspace, const std::string& layer_name)
{
    if (OpenTable* open = workspace.find_table(layer_name))
        return ITablePtr(com::query<ITable>(open->object()));
    return nullptr;
}

ITablePtr table_object(WorkspaceCore& workspace, OGRLayer& layer)
{
    if (ITablePtr open = find_table_object(workspace, layer.GetName()))
        return open;
    OGRLayer& used = workspace.layer_for_table(layer);
    if (used.GetLayerDefn()->GetGeomFieldCount() > 0)
        return com::make<FeatureClass>(workspace, used);
    return com::make<Table>(workspace, used);
}

IEnvelopePtr table_extent(TableCore& core)
{
    core.notice_disk_changes();
    core.claim_layer(nullptr);
    GdalErrorScope quiet;
    OGREnvelope envelope;
    OGRLayer& layer = core.layer();
    // Shapefile headers give zeros for no shapes at all.
    if (layer.GetFeatureCount(FALSE) == 0)
        return envelope_from_ogr(OGREnvelope(), core.spatial_reference());
    OGRErr found = OGRERR_NONE;
    if (core.workspace().kind() == WorkspaceKind::GeoPackage) {
        // Without an extent in its contents table, the driver would work one
        // out and write it into the file: reading the data changes nothing.
        // A stored one no map can show is worked out again the same way.
        found = layer.GetExtent(&envelope, FALSE);
        if (found != OGRERR_NONE || !is_mappable(envelope)) {
            envelope = OGREnvelope();
            found = mappable_extent_of_rows(layer, envelope);
        }
    } else {
        found = layer.GetExtent(&envelope, TRUE);
    }
    return envelope_from_ogr(found == OGRERR_NONE ? envelope : OGREnvelope(), core.spatial_reference());
}

}  // namespace gdb
