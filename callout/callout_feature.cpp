/*
 * Turns a feature into the texts, raw bytes and name that a callout shows, and finds that feature
 * by a spatial search through a layer tree. identify_callout_feature goes down through groups
 * until a feature layer yields a hit, passes the layer and feature to callout_feature_of, and then
 * adds the shape itself. The caller's result is written only on a hit.
 */
#include "callout/callout_feature.h"

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geometry/igeometry.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"

namespace velkor {
namespace {

// Scales are denominators, so the minimum scale is the larger number: with min 50000 and max 1000,
// a map at 10000 passes and one at 60000 does not. A limit of 0 is no limit, and a map scale of 0
// skips the range test.
bool visible_at_scale(ILayer* layer, double map_scale)
{
    if (!layer->Visible())
        return false;
    const int min = static_cast<int>(layer->MinimumScale());
    const int max = static_cast<int>(layer->MaximumScale());
    return (min == 0 && max == 0) || map_scale == 0 || (max <= map_scale && (min >= map_scale || min == 0));
}

std::wstring shown_value(IFieldInfo* info, IField* field, const VARIANT& value)
{
    // Tested before the field type, so a blob field without a value reads "<null>" and not
    // "<Blob>".
    if (value.vt() == VT_NULL || value.vt() == VT_EMPTY)
        return L"<null>";
    if (field->Type() == esriFieldTypeBlob)
        return L"<Blob>";
    if (field->Type() == esriFieldTypeRaster)
        return L"<Raster>";
    if (info)
        return info->AsString(value);
    VARIANT text(value);
    text.ChangeType(VT_BSTR);
    return text.bstrVal();
}

}  // namespace

CalloutFeature callout_feature_of(ILayer* layer, IFeature* feature)
{
    CalloutFeature result;
    result.layer = layer;
    IFieldsPtr fields = feature->Fields();
    ILayerFieldsPtr layer_fields{layer};
    IFeatureLayerPtr feature_layer{layer};
    const std::wstring display_field = feature_layer ? feature_layer->DisplayField() : std::wstring();
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        if (field->Type() == esriFieldTypeGeometry)
            continue;
        // The layer may describe fewer fields than the feature has; fields past its count are
        // shown without the layer's formatting.
        IFieldInfoPtr info = layer_fields && i < layer_fields->FieldCount() ? layer_fields->FieldInfo(i) : nullptr;
        const VARIANT value = feature->Value(i);
        const std::wstring text = shown_value(info, field, value);
        result.values.push_back({field->Name(), static_cast<int>(field->Type()), text, {}});
        if (value.vt() == (VT_ARRAY | VT_UI1))
            result.values.back().bytes = value.parray();
        if (field->Name() == display_field)
            result.feature_name = text;
    }
    // The name is still empty when no field matches the display field or when that field's text is
    // empty; the object ID then names the feature.
    if (result.feature_name.empty() && feature->HasOID())
        result.feature_name = std::to_wstring(feature->OID());
    return result;
}

bool identify_callout_feature(ILayer* layer, IGeometry* area, double map_scale, CalloutFeature& found)
{
    if (!layer)
        return false;
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            if (identify_callout_feature(group->Layer(i), area, map_scale, found))
                return true;
        return false;
    }
    IFeatureLayerPtr feature_layer{layer};
    if (!feature_layer || !feature_layer->FeatureClass() || !visible_at_scale(layer, map_scale))
        return false;
    ISpatialFilterPtr filter = gdb::new_spatial_filter();
    filter->putref_Geometry(area);
    filter->put_SpatialRel(esriSpatialRelIntersects);
    IFeatureCursorPtr cursor = feature_layer->Search(filter, false);
    IFeaturePtr feature = cursor ? cursor->NextFeature() : nullptr;
    if (!feature)
        return false;
    found = callout_feature_of(layer, feature);
    found.shape = feature->Shape();
    return true;
}

}  // namespace velkor
