/*
 * Reduces both sides to a ShapeKind so that they can be compared: the dataset by its shape type,
 * the layer by its class or, failing that, by its renderer's symbols. Interfaces are tested by
 * building a smart pointer, which is null when the object lacks the interface. fit_of collects the
 * facts, and other_kind_refusal turns a conflict of kinds into a message.
 */
#include "catalog/source_fit.h"

#include <algorithm>

#include "core/resource_text.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/isymbol.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// Points and multipoints count as one kind, so either can replace the other. Types not listed,
// such as multipatch, become other.
ShapeKind kind_of_shape_type(esriGeometryType type)
{
    switch (type) {
    case esriGeometryPoint:
    case esriGeometryMultipoint: return ShapeKind::points;
    case esriGeometryPolyline: return ShapeKind::lines;
    case esriGeometryPolygon: return ShapeKind::polygons;
    case esriGeometryNull: return ShapeKind::none;
    default: return ShapeKind::other;
    }
}

ShapeKind kind_of_symbol(ISymbol* symbol)
{
    if (IMarkerSymbolPtr(symbol))
        return ShapeKind::points;
    if (ILineSymbolPtr(symbol))
        return ShapeKind::lines;
    if (IFillSymbolPtr(symbol))
        return ShapeKind::polygons;
    return ShapeKind::unknown;
}

// Only renderers whose symbols draw the features themselves tell the kind:
// graduated or chart symbols are markers over any kind of shape.
ShapeKind kind_of_renderer(IFeatureRenderer* renderer)
{
    if (ISimpleRendererPtr simple{renderer})
        return kind_of_symbol(simple->Symbol().get());
    if (IUniqueValueRendererPtr unique{renderer}) {
        // The default symbol decides if there is one; otherwise the symbol of the first value
        // stands for them all. With neither, the kind stays unknown.
        if (ISymbolPtr symbol = unique->DefaultSymbol())
            return kind_of_symbol(symbol.get());
        if (unique->ValueCount() > 0)
            return kind_of_symbol(unique->Symbol(unique->Value(0)).get());
    }
    return ShapeKind::unknown;
}

}  // namespace

ShapeKind expected_shape_kind(ILayer* layer)
{
    IFeatureLayerPtr features{layer};
    if (!features)
        return ShapeKind::unknown;
    // A class that can still be reached is the surest source; the renderer is asked only when
    // there is none.
    if (IFeatureClassPtr feature_class = features->FeatureClass())
        return kind_of_shape_type(feature_class->ShapeType());
    if (IGeoFeatureLayerPtr drawn{layer})
        return kind_of_renderer(drawn->Renderer().get());
    return ShapeKind::unknown;
}

std::vector<std::wstring> fields_used(ILayer* layer)
{
    std::vector<std::wstring> fields;
    // Skips empty names and exact repeats and keeps the order of first use: NAME, then NAME and
    // TYPE, gives NAME, TYPE. The comparison is case-sensitive.
    const auto add = [&fields](const std::wstring& field) {
        if (!field.empty() && std::find(fields.begin(), fields.end(), field) == fields.end())
            fields.push_back(field);
    };
    IFeatureLayerPtr features{layer};
    if (!features)
        return fields;
    add(features->DisplayField());
    IGeoFeatureLayerPtr drawn{layer};
    IFeatureRendererPtr renderer = drawn ? drawn->Renderer() : nullptr;
    // A null renderer makes both queries null, leaving just the display field.
    if (IUniqueValueRendererPtr unique{renderer})
        for (long i = 0; i < unique->FieldCount(); ++i)
            add(unique->Field(i));
    if (IClassBreaksRendererPtr breaks{renderer}) {
        add(breaks->Field());
        add(breaks->NormField());
    }
    return fields;
}

// A COM error while opening becomes the reason in the result and is not passed on, so one broken
// dataset does not stop the caller's loop.
SourceFit fit_of(ILayer* layer, IName* dataset)
{
    SourceFit fit;
    IUnknownPtr opened;
    try {
        opened = dataset ? dataset->Open() : nullptr;
    } catch (const _com_error& error) {
        fit.reason = error.Description().empty() ? com::reason_of(error) : error.Description();
        return fit;
    }
    if (!opened)
        return fit;
    fit.opens = true;
    // The feature class is tested before the table, so an object that answers to both gets the
    // kind of its shapes and not none.
    if (IFeatureClassPtr feature_class{opened})
        fit.kind = kind_of_shape_type(feature_class->ShapeType());
    else if (ITablePtr(opened))
        fit.kind = ShapeKind::none;
    // FindField gives a negative index for a field that the dataset lacks.
    if (IClassPtr table{opened})
        for (const std::wstring& field : fields_used(layer))
            if (table->FindField(field) < 0)
                fit.missing_fields.push_back(field);
    return fit;
}

std::wstring shape_kind_text(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::points: return load_string(res::str::cds_kind_points);
    case ShapeKind::lines: return load_string(res::str::cds_kind_lines);
    case ShapeKind::polygons: return load_string(res::str::cds_kind_polygons);
    case ShapeKind::none: return load_string(res::str::cds_kind_none);
    case ShapeKind::other: return load_string(res::str::cds_kind_other);
    default: return {};
    }
}

std::wstring other_kind_refusal(ILayer* layer, const std::wstring& dataset, ShapeKind kind)
{
    const ShapeKind expected = expected_shape_kind(layer);
    // An unknown kind on either side is no conflict. None does count as a kind, so a table without
    // shapes is refused for a point layer.
    if (!layer || expected == ShapeKind::unknown || kind == ShapeKind::unknown || kind == expected)
        return {};
    const std::wstring name = layer->Name();
    const std::wstring expected_text = shape_kind_text(expected);
    const std::wstring found_text = shape_kind_text(kind);
    return format_string(res::str::cds_other_kind,
                         {dataset.c_str(), found_text.c_str(), name.c_str(), expected_text.c_str()});
}

}  // namespace velkor
