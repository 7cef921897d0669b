// Table and feature class objects.
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/table_mixin.h"
#include "platform/geodatabase/table_object.h"

#include <gdal_priv.h>

#include "platform/geodatabase/geometry_bridge.h"

namespace gdb {
namespace {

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

ITablePtr find_table_object(WorkspaceCore& workspace, const std::string& layer_name)
{
    if (TableCore* open = workspace.find_table(layer_name))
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
        found = layer.GetExtent(&envelope, FALSE);
        if (found != OGRERR_NONE)
            found = layer.OGRLayer::GetExtent(&envelope, TRUE);
    } else {
        found = layer.GetExtent(&envelope, TRUE);
    }
    return envelope_from_ogr(found == OGRERR_NONE ? envelope : OGREnvelope(), core.spatial_reference());
}

}  // namespace gdb
