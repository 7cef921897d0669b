#include "exchange/extraction_area.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/rectangle_projection.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/world_area.h"
#include "platform/raster/iraster_dataset.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

[[noreturn]] void refuse_empty_area()
{
    throw velkor::exception(load_string(res::str::extract_area_empty));
}

IGeoDatasetPtr data_of(ILayer* layer)
{
    if (IFeatureLayerPtr feature_layer{layer})
        return IGeoDatasetPtr(feature_layer->FeatureClass());
    if (IRasterLayerPtr raster{layer})
        return IGeoDatasetPtr(raster->Dataset());
    return nullptr;
}

// Edges of a straight line in one system are curves in another: cut into
// this many pieces of the area's larger side, a projected edge strays from
// its true course by a small fraction of a piece.
constexpr double pieces_per_side = 256.0;

}  // namespace

IGeometryPtr checked_extraction_area(IGeometry* area)
{
    if (!area || area->IsEmpty())
        refuse_empty_area();
    IGeometryPtr copy(IClonePtr(area)->Clone());
    if (IEnvelopePtr box{copy}) {
        if (!(box->Width() > 0.0) || !(box->Height() > 0.0))
            refuse_empty_area();
        return densified_rectangle(box.get(), pieces_per_side);
    }
    if (copy->GeometryType() != esriGeometryPolygon)
        refuse_empty_area();
    // A bow-tie ring becomes its two triangles instead of an area that
    // holds nothing.
    ITopologicalOperatorPtr(copy)->Simplify();
    if (copy->IsEmpty() || !(IAreaPtr(copy)->Area() != 0.0))
        refuse_empty_area();
    densify_for_projection(copy.get(), pieces_per_side);
    return copy;
}

IGeometryPtr extraction_area_in(IGeometry* area, ISpatialReference* reference, IEnvelope* data_extent)
{
    // A wide view of a world projection shows, beyond its seam, places from
    // the other side: projected corner by corner, it would turn inside out.
    try {
        if (IGeometryPtr places = world_area_in(area, reference))
            return places;
    } catch (const _com_error&) {
        // Carried as any other area below.
    }
    IGeometryPtr copy(IClonePtr(area)->Clone());
    try {
        copy->Project(reference);
        return copy;
    } catch (const _com_error&) {
        if (!data_extent || data_extent->IsEmpty())
            return projected_area(area, reference);
    }
    // The data's rectangle seen from the area's system is bounded however
    // far the area reaches; the part of the area inside it is all that can
    // meet the data.
    try {
        IEnvelopePtr around(IClonePtr(data_extent)->Clone());
        around->put_SpatialReference(reference);
        IGeometryPtr(around)->Project(area->SpatialReference().get());
        IGeometryPtr box = densified_rectangle(around.get(), pieces_per_side);
        IGeometryPtr part = ITopologicalOperatorPtr(copy)->Intersect(box.get(), esriGeometry2Dimension);
        return projected_area(part.get(), reference);
    } catch (const _com_error&) {
        // The data's rectangle has no place in the area's system either:
        // the area's points outside the reference's are left out.
    }
    return projected_area(area, reference);
}

bool area_meets_layer_data(IGeometry* area, ILayer* layer)
{
    try {
        IGeoDatasetPtr data = data_of(layer);
        IEnvelopePtr extent = data ? data->Extent() : nullptr;
        if (!area || !extent || extent->IsEmpty())
            return true;
        IGeometryPtr box(IClonePtr(area->Envelope())->Clone());
        box->Project(data->SpatialReference().get());
        IEnvelopePtr rectangle{box};
        if (!rectangle || rectangle->IsEmpty())
            return true;
        return rectangle->XMin() <= extent->XMax() && extent->XMin() <= rectangle->XMax() &&
            rectangle->YMin() <= extent->YMax() && extent->YMin() <= rectangle->YMax();
    } catch (const _com_error&) {
        // Extents that cannot be compared are left to the copy itself.
        return true;
    }
}

}  // namespace velkor
