#pragma once
// Layers and stand-alone tables over datasets: wrapping a table for the map,
// whether a layer or table has selected rows, and the key by which layers
// are filed.
#include "core/guid.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/itable_layer.h"

namespace utils {

// A new feature layer when the table is a feature class, else a new
// stand-alone table; either is named after the dataset's browse name and
// belongs to no map yet. A null table raises E_POINTER.
IUnknownPtr make_layer_or_table(ITable* table);

// True when the selection holds a row: the selection as shown (display
// table) when the object has one, else its own. False for null and for a
// broken layer or table.
bool has_selection(ITableSelection* selection);

// True for a layer that holds sublayers: it is both a group layer and a
// composite layer. False for null.
bool is_group_layer(ILayer* layer);

// Identifies a layer while it lives (it holds no reference), ordered for
// use as a map key.
struct layer_key {
    // Never raises: a class id that cannot be read leaves has_class_id false.
    explicit layer_key(ILayer* layer) noexcept;

    const void* layer = nullptr;
    bool has_class_id = false;
    guid class_id;

    // By address, then has_class_id (false first), then class id.
    friend bool operator<(const layer_key& a, const layer_key& b) noexcept;
    friend bool operator==(const layer_key& a, const layer_key& b) noexcept;
};

}  // namespace utils
