#pragma once
// Whether a dataset can stand in for a layer's lost source: the kind of
// shapes it holds against what the layer shows, and the fields the layer
// uses (display field, renderer fields) that it lacks. A layer is never
// re-pointed to another kind of shapes; a dataset lacking fields may be
// chosen by the user but is never taken without asking.
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"
#include "platform/geodatabase/name.h"

namespace velkor {

enum class ShapeKind { unknown, none, points, lines, polygons, other };

// What the layer shows: its class's shapes, or for a broken layer what its
// renderer's symbols draw (unknown when they could draw several kinds).
ShapeKind expected_shape_kind(ILayer* layer);
// The fields named by the layer's display field and renderer.
std::vector<std::wstring> fields_used(ILayer* layer);

struct SourceFit {
    bool opens = false;
    std::wstring reason;  // why it does not open
    ShapeKind kind = ShapeKind::unknown;
    std::vector<std::wstring> missing_fields;
};

// Opens the dataset and compares it with the layer (a null layer: a
// stand-alone table, compared by fields only).
SourceFit fit_of(ILayer* layer, IName* dataset);

// "points", "lines", "polygons", "no shapes"; "" for unknown.
std::wstring shape_kind_text(ShapeKind kind);
// The refusal naming both kinds; "" when the kinds do not conflict.
std::wstring other_kind_refusal(ILayer* layer, const std::wstring& dataset, ShapeKind kind);

}  // namespace velkor
