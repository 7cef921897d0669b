/*
 * Wraps tables for the map, tests layers for sublayers and selected rows, and builds ordered keys
 * for layers. What an object can do is found by asking it for interfaces through smart pointers,
 * while a key combines the object's address with its class id.
 */
#include "core/layer_utils.h"

#include <cstdint>

#include "platform/carto/feature_layer.h"
#include "platform/carto/standalone_table.h"
#include "platform/com/com_error.h"
#include "platform/com/persist_stream.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"

namespace utils {

IUnknownPtr make_layer_or_table(ITable* table)
{
    if (!table)
        _com_issue_errorex(E_POINTER, L"No table to show in the map.");
    if (IFeatureClassPtr feature_class{table})
        return IUnknownPtr(carto::make_feature_layer(feature_class));
    return IUnknownPtr(carto::make_standalone_table(table));
}

bool is_group_layer(ILayer* layer)
{
    return layer && IGroupLayerPtr{layer} && ICompositeLayerPtr{layer};
}

bool has_selection(ITableSelection* selection)
{
    if (!selection)
        return false;
    IDisplayTablePtr display{selection};
    // Once there is a display table, its selection set decides, even a null one; the object's own
    // set is not tried then.
    ISelectionSetPtr set = display ? display->DisplaySelectionSet() : selection->SelectionSet();
    return set && set->Count() > 0;
}

// The cast to void yields the address of the whole object, so a layer gives the same address
// whichever interface pointer it came through.
layer_key::layer_key(ILayer* layer) noexcept
    : layer(layer ? dynamic_cast<const void*>(static_cast<IUnknown*>(layer)) : nullptr)
{
    try {
        if (IPersistStreamPtr persist{layer}) {
            class_id = guid(persist->GetClassID());
            has_class_id = true;
        } else if (IClassPtr object_class{layer}) {
            // Kept as found, but not counted as a class id of the layer.
            class_id = guid(object_class->CLSID());
        }
    } catch (...) {
        has_class_id = false;
        class_id = guid();
    }
}

bool operator<(const layer_key& a, const layer_key& b) noexcept
{
    // Compared as integers, since < on unrelated pointers has no guaranteed order.
    const auto address = [](const layer_key& key) { return reinterpret_cast<std::uintptr_t>(key.layer); };
    if (address(a) != address(b))
        return address(a) < address(b);
    if (a.has_class_id != b.has_class_id)
        return !a.has_class_id;
    return a.class_id < b.class_id;
}

bool operator==(const layer_key& a, const layer_key& b) noexcept
{
    return a.layer == b.layer && a.has_class_id == b.has_class_id && a.class_id == b.class_id;
}

}  // namespace utils
