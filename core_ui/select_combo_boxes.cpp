/*
 * Fills combo boxes from the map or raster they were given and translates the chosen position back
 * into an object. Each fill empties the control and its parallel list together, adds items in list
 * order and selects item 0. From then on current_ follows the user's choice through
 * OnReflectedCommand, and the selected_ methods read that index and the list instead of the
 * control. Setters called before the control has a window only store their argument, so fill has
 * to run again once the window exists.
 */
#include "core_ui/select_combo_boxes.h"

#include <map>
#include <string>
#include <vector>

#include "core/layer_labels.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/table.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/geodatabase/table.h"
#include "platform/raster/iraster_band.h"
#include "platform/ui/window_messages.h"
#include "res/picture_ids.h"

namespace {

// Position in the image list of the layer-or-table box, shared by all its stand-alone table items.
constexpr int table_image = 23;

// The map's layers, group members too, in the map's order, that pass the filter.
std::vector<ILayerPtr> map_layers(IMap* map, const utils::filter_pred<ILayerPtr>* filter)
{
    std::vector<ILayerPtr> layers;
    if (!map || map->LayerCount() <= 0)
        return layers;
    // The null identifier asks for layers of every type, and true descends into groups, so the
    // result is one flat sequence with no trace of which group a layer came from.
    IEnumLayerPtr all = map->Layers(nullptr, true);
    for (ILayerPtr layer = all->Next(); layer; layer = all->Next()) {
        if (utils::filter_accepts(filter, layer))
            layers.push_back(layer);
    }
    return layers;
}

// Notes the group that holds each layer under `layer` (none for the map's own).
void note_groups(ILayer* layer, const std::wstring& group, std::map<ILayer*, std::wstring>& groups)
{
    // The map is keyed by interface pointer, so a lookup has to use the same ILayer pointer.
    // Children receive the name of their immediate group, not a full path: a layer in "Roads"
    // inside "Base" is noted under "Roads".
    groups[layer] = group;
    if (ICompositeLayerPtr composite{layer})
        for (long i = 0; i < composite->Count(); ++i)
            note_groups(composite->Layer(i).get(), layer->Name(), groups);
}

// The layers' names as listed: a name that two listed layers share is
// followed by its group's (or its data's), so that the user can tell them apart.
std::vector<std::wstring> listed_names(IMap* map, const std::vector<ILayerPtr>& layers)
{
    // A second walk, from the map's top level down, recovers the groups that the flat list of
    // map_layers cannot tell.
    std::map<ILayer*, std::wstring> groups;
    for (long i = 0; map && i < map->LayerCount(); ++i)
        note_groups(map->Layer(i).get(), std::wstring(), groups);
    std::vector<std::wstring> group_names;
    for (const ILayerPtr& layer : layers) {
        // group_names has to stay parallel to layers, so a layer that the walk did not meet still
        // gets an entry, an empty one.
        const auto group = groups.find(layer.get());
        group_names.push_back(group != groups.end() ? group->second : std::wstring());
    }
    return velkor::told_apart_names(layers, group_names);
}

// Gives the box a copy of its own, so the caller's filter may be a temporary. A null filter stays
// null.
template <class T>
std::unique_ptr<utils::filter_pred<T>> clone_of(const utils::filter_pred<T>* filter)
{
    return filter ? filter->clone() : nullptr;
}

// Bounds-checked access that answers null instead of failing. Callers rely on this for -1 (nothing
// selected) and for the negative positions that selected_standalone_table computes when a layer is
// chosen.
template <class List>
auto at(const List& list, int index) -> typename List::value_type
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[index];
}

}  // namespace

CSelectLayerComboBox::CSelectLayerComboBox(const layer_filter* filter) : filter_(clone_of(filter)) {}

int CSelectLayerComboBox::layer_image_index(ILayer* layer)
{
    // Feature layers are settled entirely inside this block: one without a feature class, or with
    // a shape type not listed, gets no image and does not go on to the group and raster tests.
    if (IFeatureLayerPtr feature_layer{layer}) {
        IFeatureClassPtr feature_class = feature_layer->FeatureClass();
        if (!feature_class)
            return -1;
        // The returned numbers are positions in the layer strip, so the cases and the bitmap have
        // to change together. A polygon layer, for example, shows image 10.
        switch (feature_class->ShapeType()) {
        case esriGeometryNull: return 0;
        case esriGeometryPoint: return 1;
        case esriGeometryMultipoint: return 2;
        case esriGeometryLine: return 3;
        case esriGeometryCircularArc: return 4;
        case esriGeometryEllipticArc: return 5;
        case esriGeometryBezier3Curve: return 6;
        case esriGeometryPath: return 7;
        case esriGeometryPolyline: return 8;
        case esriGeometryRing: return 9;
        case esriGeometryPolygon: return 10;
        case esriGeometryEnvelope: return 11;
        case esriGeometryAny: return 12;
        case esriGeometryBag: return 13;
        case esriGeometryMultiPatch: return 14;
        case esriGeometryTriangleStrip: return 15;
        case esriGeometryTriangleFan: return 16;
        case esriGeometryRay: return 17;
        case esriGeometrySphere: return 18;
        default: return -1;
        }
    }
    if (IGroupLayerPtr{layer})
        return 20;
    if (IRasterLayerPtr{layer})
        return 21;
    return -1;
}

void CSelectLayerComboBox::attach_image_list()
{
    if (images_enabled)
        SetImageList({{res::bmp::layer_strip}});
}

void CSelectLayerComboBox::set_map(IMap* map)
{
    map_ = map;
    fill();
}

void CSelectLayerComboBox::set_filter(const layer_filter* filter)
{
    // Handing back the box's own filter() keeps the present copy and just refills the list.
    if (filter != filter_.get())
        filter_ = clone_of(filter);
    fill();
}

void CSelectLayerComboBox::fill()
{
    // Leaving before anything is cleared keeps layers_ and current_ as they were, which is why
    // selected_layer can still answer after the window has closed.
    if (!IsWindow())
        return;
    ResetContent();
    layers_.clear();
    current_ = -1;
    layers_ = map_layers(map_.get(), filter_.get());
    const std::vector<std::wstring> names = listed_names(map_.get(), layers_);
    // Position -1 appends, so item i shows layers_[i]. That match is what lets an item index be
    // used directly as a list index.
    for (std::size_t i = 0; i < layers_.size(); ++i)
        InsertItem(-1, names[i], images_enabled ? layer_image_index(layers_[i].get()) : -1);
    // Selecting from code sends no CBN_SELCHANGE, so current_ has to be taken from the result
    // here.
    if (!layers_.empty())
        current_ = SetCurSel(0);
}

int CSelectLayerComboBox::select_layer(ILayer* layer)
{
    int index = 0;
    // Layers are compared by pointer, not by name. A null layer skips the loop and leaves index 0.
    for (std::size_t i = 0; layer && i < layers_.size(); ++i) {
        if (layers_[i].get() == layer) {
            index = static_cast<int>(i);
            break;
        }
    }
    current_ = layers_.empty() ? -1 : SetCurSel(index);
    return current_;
}

// Reads the remembered index, not the control, so it needs no window.
ILayerPtr CSelectLayerComboBox::selected_layer() const
{
    return at(layers_, current_);
}

bool CSelectLayerComboBox::OnReflectedCommand(int code)
{
    if (code == CBN_SELCHANGE)
        current_ = GetCurSel();
    return false;
}

CSelectLayerOrTableComboBox::CSelectLayerOrTableComboBox(const layer_filter* layers, const table_filter* tables,
                                                         int kind_)
    : kind(kind_), layer_filter_(clone_of(layers)), table_filter_(clone_of(tables))
{
}

void CSelectLayerOrTableComboBox::attach_image_list()
{
    // The layer strip comes first, so the numbers from layer_image_index mean the same here as in
    // the layer box, and the table picture follows them.
    if (images_enabled)
        SetImageList({{res::bmp::layer_strip, res::bmp::table_image}});
}

void CSelectLayerOrTableComboBox::set_map(IMap* map)
{
    map_ = map;
    fill();
}

bool CSelectLayerOrTableComboBox::accepts_table(IStandaloneTable* table) const
{
    return utils::filter_accepts(table_filter_.get(), IStandaloneTablePtr(table));
}

// Lists layers first and tables after them, in one run of items. With 3 layers and 2 tables, items
// 0 to 2 are layers and items 3 and 4 are tables. selected_layer and selected_standalone_table
// depend on this order.
void CSelectLayerOrTableComboBox::fill()
{
    if (!IsWindow())
        return;
    ResetContent();
    layers_.clear();
    tables_.clear();
    current_ = -1;
    // Kind 3 enters both this block and the next; kinds 1 and 2 enter one each and leave the other
    // list empty.
    if (kind == 2 || kind == 3) {
        layers_ = map_layers(map_.get(), layer_filter_.get());
        const std::vector<std::wstring> names = listed_names(map_.get(), layers_);
        for (std::size_t i = 0; i < layers_.size(); ++i)
            InsertItem(-1, names[i],
                       images_enabled ? CSelectLayerComboBox::layer_image_index(layers_[i].get()) : -1);
    }
    if (kind == 1 || kind == 3) {
        // Stand-alone tables are reached through a second interface of the map; without a map the
        // query gives null and the block is skipped.
        if (IStandaloneTableCollectionPtr collection{map_}) {
            for (long i = 0; i < collection->StandaloneTableCount(); ++i) {
                IStandaloneTablePtr table = collection->StandaloneTable(i);
                if (table && accepts_table(table.get()))
                    tables_.push_back(table);
            }
        }
        for (const IStandaloneTablePtr& table : tables_)
            InsertItem(-1, table->Name(), images_enabled ? table_image : -1);
    }
    if (!layers_.empty() || !tables_.empty())
        current_ = SetCurSel(0);
}

int CSelectLayerOrTableComboBox::select_layer(ILayer* layer)
{
    int index = 0;
    for (std::size_t i = 0; layer && i < layers_.size(); ++i) {
        if (layers_[i].get() == layer) {
            index = static_cast<int>(i);
            break;
        }
    }
    // An unlisted layer falls back to item 0, which is a table when the box holds no layers.
    current_ = layers_.empty() && tables_.empty() ? -1 : SetCurSel(index);
    return current_;
}

ILayerPtr CSelectLayerOrTableComboBox::selected_layer() const
{
    return at(layers_, current_);
}

IStandaloneTablePtr CSelectLayerOrTableComboBox::selected_standalone_table() const
{
    // Table items start after the layers, so their count is subtracted. With 3 layers, item 4
    // gives tables_[1], while item 1 gives -2, which `at` answers with null.
    return at(tables_, current_ - static_cast<int>(layers_.size()));
}

ITablePtr CSelectLayerOrTableComboBox::selected_table() const
{
    IStandaloneTablePtr table = selected_standalone_table();
    if (!table)
        return nullptr;
    // The stand-alone table object itself when it is a table, else the table it shows.
    ITablePtr as_table{table};
    return as_table ? as_table : table->Table();
}

bool CSelectLayerOrTableComboBox::OnReflectedCommand(int code)
{
    if (code == CBN_SELCHANGE)
        current_ = GetCurSel();
    return false;
}

// Stores the filter without refilling, and set_map likewise only stores the map. Call fill after
// both, or the list keeps showing the previous contents.
void CSelectTableComboBox::set_filter(const table_filter* filter)
{
    if (filter != filter_.get())
        filter_ = clone_of(filter);
}

void CSelectTableComboBox::set_map(IMap* map)
{
    map_ = map;
}

void CSelectTableComboBox::fill()
{
    if (!IsWindow())
        return;
    ResetContent();
    tables_.clear();
    current_ = -1;
    // Here the filter judges the attribute table, not the layer, while the item shows the layer's
    // name. Layers that expose no table, such as plain groups, are passed over.
    if (map_ && map_->LayerCount() > 0) {
        IEnumLayerPtr all = map_->Layers(nullptr, true);
        for (ILayerPtr layer = all->Next(); layer; layer = all->Next()) {
            IAttributeTablePtr attributes{layer};
            ITablePtr table = attributes ? attributes->AttributeTable() : nullptr;
            if (table && utils::filter_accepts(filter_.get(), table)) {
                tables_.push_back(table);
                InsertItem(-1, layer->Name());
            }
        }
    }
    // Stand-alone tables go into the same list after the layers' tables. Both loops push and
    // insert together, so one index serves for either origin.
    if (IStandaloneTableCollectionPtr collection{map_}) {
        for (long i = 0; i < collection->StandaloneTableCount(); ++i) {
            IStandaloneTablePtr standalone = collection->StandaloneTable(i);
            IAttributeTablePtr attributes{standalone};
            ITablePtr table = attributes ? attributes->AttributeTable() : nullptr;
            if (table && utils::filter_accepts(filter_.get(), table)) {
                tables_.push_back(table);
                InsertItem(-1, standalone->Name());
            }
        }
    }
    if (!tables_.empty())
        current_ = SetCurSel(0);
}

ITablePtr CSelectTableComboBox::selected_table() const
{
    return at(tables_, current_);
}

bool CSelectTableComboBox::OnReflectedCommand(int code)
{
    if (code == CBN_SELCHANGE)
        current_ = GetCurSel();
    return false;
}

void CSelectRasterBandComboBox::set_raster(IRasterBandCollection* raster)
{
    // Null is accepted and leaves an empty box with no selected band.
    raster_ = raster;
    fill();
}

void CSelectRasterBandComboBox::fill()
{
    if (!IsWindow())
        return;
    ResetContent();
    bands_.clear();
    current_ = -1;
    // A raster without bands is never asked for an enumerator.
    if (raster_ && raster_->Count() > 0) {
        IEnumRasterBandPtr bands = raster_->Bands();
        for (IRasterBandPtr band = bands->Next(); band; band = bands->Next()) {
            bands_.push_back(band);
            InsertItem(-1, band->Name());
        }
    }
    if (!bands_.empty())
        current_ = SetCurSel(0);
}

IRasterBandPtr CSelectRasterBandComboBox::selected_band() const
{
    return at(bands_, current_);
}

bool CSelectRasterBandComboBox::OnReflectedCommand(int code)
{
    if (code == CBN_SELCHANGE)
        current_ = GetCurSel();
    return false;
}

void CSelectStandAloneTableComboBox::set_map(IMap* map)
{
    // Keeps the map's table collection interface instead of the map itself; a null map leaves it
    // null and the box empty.
    collection_ = map;
    fill();
}

void CSelectStandAloneTableComboBox::fill()
{
    if (!IsWindow())
        return;
    ResetContent();
    tables_.clear();
    current_ = -1;
    if (collection_) {
        for (long i = 0; i < collection_->StandaloneTableCount(); ++i) {
            IStandaloneTablePtr table = collection_->StandaloneTable(i);
            // A null entry is kept, with an empty text, so that item i remains the collection's
            // table i. selected_table can therefore return null even when an item is selected.
            tables_.push_back(table);
            InsertItem(-1, table ? table->Name() : std::wstring());
        }
    }
    if (!tables_.empty())
        current_ = SetCurSel(0);
}

int CSelectStandAloneTableComboBox::select_table(IStandaloneTable* table)
{
    int index = 0;
    for (std::size_t i = 0; table && i < tables_.size(); ++i) {
        if (tables_[i].get() == table) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (!tables_.empty())
        current_ = SetCurSel(index);
    // Returns 0 for an empty list too, where select_layer would return -1. The result alone does
    // not prove that something is selected; selected_table does.
    return index;
}

IStandaloneTablePtr CSelectStandAloneTableComboBox::selected_table() const
{
    return at(tables_, current_);
}

bool CSelectStandAloneTableComboBox::OnReflectedCommand(int code)
{
    if (code == CBN_SELCHANGE)
        current_ = GetCurSel();
    return false;
}
