/*
 * Keeps a map's contents and view settings and reports changes to them in two ways. A typical edit
 * checks its arguments, alters the members, calls changed() to run the one listener, and then
 * fires an event to the advised view sinks, so both find the map already altered. The layer list
 * holds top-level layers; code that must also see group members walks them with layers_in_order.
 * Element calls go to the active graphics layer, which is basic_graphics_ itself or a layer it
 * holds, and the two are replaced together on load.
 */
#include "platform/carto/map.h"

#include <algorithm>
#include <cmath>

#include "platform/carto/geometry_record.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/layer_extent.h"
#include "platform/carto/layer_filter.h"
#include "platform/carto/layer_walk.h"
#include "platform/carto/new_geometry.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"

namespace carto {

namespace {

const PersistClassRegistrar<Map> registrar(CLSID_Map, L"Map");

// The item events carry layers and tables alike, so either is passed as a plain IUnknown in a
// VARIANT.
VARIANT item_of(IUnknown* item)
{
    return VARIANT(IUnknownPtr(item));
}

// Extents are copied on the way in and out. Without that, a caller could move the map's stored
// extent by editing an envelope it still holds, and changed() would not run. Null stays null.
IEnvelopePtr copy_envelope(IEnvelope* envelope)
{
    return envelope ? IEnvelopePtr(IClonePtr(envelope)->Clone()) : nullptr;
}

// Relies on the unit codes running without gaps from esriUnknownUnits to esriDecimeters; a cast
// value such as 13 is refused.
esriUnits checked_units(esriUnits units)
{
    if (units < esriUnknownUnits || units > esriDecimeters)
        _com_issue_errorex(E_INVALIDARG, L"Units are given by a code from 0 to 12.");
    return units;
}

// Removes the layer from whatever group holds it; true when one did.
bool remove_from_groups(const std::vector<ILayerPtr>& layers, ILayer* layer)
{
    const ILayerPtr target(layer);
    for (const auto& candidate : layers) {
        // A list of its own, so deleting from the group does not disturb this loop.
        const auto members = members_of(candidate);
        for (const auto& member : members) {
            if (member == target) {
                // A composite layer that is no group cannot delete a member; the search then goes
                // on.
                if (IGroupLayerPtr group{candidate}) {
                    group->Delete(layer);
                    return true;
                }
            }
        }
        // Direct members are compared first, then the search goes a level deeper. For a layer in
        // group B inside group A, the call on A's members finds B as its holder.
        if (remove_from_groups(members, layer))
            return true;
    }
    return false;
}

}  // namespace

// Members are built in the order of their declaration, so basic_graphics_ must stay declared
// before active_graphics_, which starts out pointing to it.
Map::Map()
    : basic_graphics_(com::make<CompositeGraphicsLayer>()), active_graphics_(basic_graphics_.get()),
      view_events_(com::make<com::ConnectionPoint<IActiveViewEvents>>(IID_IActiveViewEvents))
{
}

void Map::changed()
{
    // The listener is optional; a map without one still fires its view events.
    if (on_changed_)
        on_changed_();
}

void Map::put_Name(const std::wstring& name)
{
    name_ = name;
    changed();
}

ILayerPtr Map::Layer(long index)
{
    if (index < 0 || index >= LayerCount())
        _com_issue_errorex(E_INVALIDARG, L"The map has no layer " + std::to_wstring(index) + L".");
    return layers_[index];
}

// The filter is applied after the walk, so a group it refuses does not hide its members: a
// recursive request for feature layers returns those inside groups without the groups.
IEnumLayerPtr Map::Layers(IUID* filter, bool recursive)
{
    const auto accepts = layer_filter_for(filter);
    std::vector<ILayerPtr> result;
    for (const auto& layer : layers_in_order(layers_, recursive)) {
        if (accepts(layer))
            result.push_back(layer);
    }
    return make_layer_enumeration(std::move(result));
}

// Looks at every depth, so a layer inside a group counts as held.
bool Map::holds_layer(ILayer* layer)
{
    const ILayerPtr target(layer);
    for (const auto& candidate : layers_in_order(layers_, true)) {
        if (candidate == target)
            return true;
    }
    return false;
}

// Gives a map without a spatial reference that of the first layer, in map order, that has one; a
// group is searched through its members. A reference already set is left alone. For a geographic
// system the map units become decimal degrees, and the distance units follow only if they were
// still unknown.
void Map::adopt_spatial_reference(ILayer* layer)
{
    if (spatial_reference_)
        return;
    for (const auto& candidate : layers_in_order({ILayerPtr(layer)}, true)) {
        if (IGeoDatasetPtr geo{candidate}) {
            if (auto reference = geo->SpatialReference()) {
                spatial_reference_ = reference;
                if (IProjectedCoordinateSystemPtr(reference))
                    map_units_ = esriMeters;
                else if (IGeographicCoordinateSystemPtr(reference))
                    map_units_ = esriDecimalDegrees;
                if (distance_units_ == esriUnknownUnits)
                    distance_units_ = map_units_;
                return;
            }
        }
    }
}

void Map::AddLayer(ILayer* layer)
{
    if (!layer)
        _com_issue_errorex(E_POINTER, L"No layer to add.");
    // The whole added tree is checked before anything changes, so a group is refused if even one
    // of its members is already in the map, and the map stays as it was.
    for (const auto& member : layers_in_order({ILayerPtr(layer)}, true)) {
        if (holds_layer(member))
            _com_issue_errorex(E_INVALIDARG, L"The layer \"" + member->Name() + L"\" is in the map already.");
    }
    // New layers go to index 0, which moves the index of each other top-level layer up by one.
    layers_.emplace(layers_.begin(), layer);
    // Done before the notifications, so the listener and the sinks already see the adopted
    // reference and units.
    adopt_spatial_reference(layer);
    changed();
    view_events_->fire([&](IActiveViewEvents& sink) { sink.ItemAdded(item_of(layer)); });
}

void Map::DeleteLayer(ILayer* layer)
{
    // This counted pointer keeps the layer alive until ItemDeleted has fired, even if the map held
    // the last other reference.
    const ILayerPtr target(layer);
    const auto before = layers_.size();
    std::erase_if(layers_, [&](const ILayerPtr& l) { return l == target; });
    // Groups are searched only when no top-level layer was erased; the error is raised only when
    // both fail, before any notification.
    if (layers_.size() == before && !remove_from_groups(layers_, layer))
        _com_issue_errorex(E_INVALIDARG, L"The layer is not in the map.");
    changed();
    view_events_->fire([&](IActiveViewEvents& sink) { sink.ItemDeleted(item_of(layer)); });
}

// Sinks get one ContentsCleared and no ItemDeleted for the single layers. Tables, graphics, units
// and the spatial reference stay.
void Map::ClearLayers()
{
    layers_.clear();
    changed();
    view_events_->fire([](IActiveViewEvents& sink) { sink.ContentsCleared(); });
}

void Map::MoveLayer(ILayer* layer, long to_index)
{
    const ILayerPtr target(layer);
    const auto found = std::find(layers_.begin(), layers_.end(), target);
    if (found == layers_.end())
        _com_issue_errorex(E_INVALIDARG, L"Only a top-level layer of the map can be moved.");
    if (to_index < 0 || to_index >= LayerCount())
        _com_issue_errorex(E_INVALIDARG, L"The map has no position " + std::to_wstring(to_index) + L".");
    // to_index is the position after the move. With A, B, C, moving A to 2 first leaves B, C and
    // then inserts at 2, the end, giving B, C, A. The range was checked against the count before
    // the erase, so the insertion point is at most the end.
    layers_.erase(found);
    layers_.insert(layers_.begin() + to_index, target);
    changed();
    view_events_->fire([&](IActiveViewEvents& sink) { sink.ItemReordered(item_of(layer), to_index); });
}

void Map::putref_SpatialReference(ISpatialReference* reference)
{
    // Null is accepted and clears the reference, after which the next AddLayer may adopt one. The
    // units are not touched here.
    spatial_reference_ = reference;
    changed();
    view_events_->fire([](IActiveViewEvents& sink) { sink.SpatialReferenceChanged(); });
}

void Map::put_MapUnits(esriUnits units)
{
    map_units_ = checked_units(units);
    changed();
}

void Map::put_DistanceUnits(esriUnits units)
{
    distance_units_ = checked_units(units);
    changed();
}

void Map::put_MapScale(double scale)
{
    // The negated comparison also catches NaN. 0, the initial value, is accepted and is left out
    // when the map is saved.
    if (!(scale >= 0) || !std::isfinite(scale))
        _com_issue_errorex(E_INVALIDARG, L"A map scale is a denominator above 0.");
    map_scale_ = scale;
}

IGraphicsLayerPtr Map::BasicGraphicsLayer()
{
    return IGraphicsLayerPtr(basic_graphics_.get());
}

void Map::putref_ActiveGraphicsLayer(IGraphicsLayer* layer)
{
    if (!layer)
        _com_issue_errorex(E_POINTER, L"No graphics layer.");
    // SaveProperties stores the active layer by name and LoadProperties looks that name up in
    // basic_graphics_, so a layer from elsewhere could not be restored.
    if (!basic_graphics_->holds(layer))
        _com_issue_errorex(E_INVALIDARG, L"Only the map's own graphics layers can be active.");
    active_graphics_ = layer;
}

// Adds up the sets of the layers at every depth; layers with 3 and 4 selected features give 7. A
// layer that offers no selection, or has no set, adds nothing.
long Map::SelectionCount()
{
    long count = 0;
    for (const auto& layer : layers_in_order(layers_, true)) {
        if (IFeatureSelectionPtr selection{layer}) {
            if (auto set = selection->SelectionSet())
                count += set->Count();
        }
    }
    return count;
}

void Map::ClearSelection()
{
    for (const auto& layer : layers_in_order(layers_, true)) {
        if (IFeatureSelectionPtr selection{layer})
            selection->Clear();
    }
    // Fired once after all layers are cleared, not once for each layer, and also when nothing was
    // selected.
    SelectionChanged();
}

void Map::SelectionChanged()
{
    view_events_->fire([](IActiveViewEvents& sink) { sink.SelectionChanged(); });
}

IEnvelopePtr Map::FullExtent()
{
    // An extent that was set takes precedence over the layers' areas.
    if (full_extent_)
        return copy_envelope(full_extent_);
    std::vector<IEnvelopePtr> envelopes;
    // Top-level layers are enough here, because layer_area_in unites a group's members itself.
    for (const auto& layer : layers_)
        envelopes.push_back(layer_area_in(layer, spatial_reference_));
    auto extent = union_of(envelopes);
    // With no layer area to unite, callers get an empty envelope and not null.
    if (!extent)
        extent = IEnvelopePtr(new_geometry(esriGeometryEnvelope));
    extent->put_SpatialReference(spatial_reference_);
    return extent;
}

void Map::put_FullExtent(IEnvelope* extent)
{
    // Null removes the set extent, so FullExtent() goes back to computing it from the layers.
    full_extent_ = copy_envelope(extent);
    changed();
}

IEnvelopePtr Map::Extent()
{
    if (!extent_)
        return FullExtent();
    auto extent = copy_envelope(extent_);
    // Set on the copy, so the stored extent stays as it was given.
    extent->put_SpatialReference(spatial_reference_);
    return extent;
}

void Map::put_Extent(IEnvelope* extent)
{
    // Unlike the full extent, the visible extent cannot be reset with null.
    if (!extent)
        _com_issue_errorex(E_POINTER, L"No extent.");
    extent_ = copy_envelope(extent);
    changed();
}

void Map::Refresh()
{
    // No phase, data or envelope is named, so the sinks are told of no narrower part to redraw.
    PartialRefresh(esriViewNone, nullptr, nullptr);
}

void Map::PartialRefresh(esriViewDrawPhase phase, IUnknown* data, IEnvelope* envelope)
{
    view_events_->fire([&](IActiveViewEvents& sink) { sink.ViewRefreshed(this, phase, data, envelope); });
}

void Map::ContentsChanged()
{
    view_events_->fire([](IActiveViewEvents& sink) { sink.ContentsChanged(); });
}

IStandaloneTablePtr Map::StandaloneTable(long index)
{
    if (index < 0 || index >= StandaloneTableCount())
        _com_issue_errorex(E_INVALIDARG, L"The map has no stand-alone table " + std::to_wstring(index) + L".");
    return tables_[index];
}

void Map::AddStandaloneTable(IStandaloneTable* table)
{
    if (!table)
        _com_issue_errorex(E_POINTER, L"No table to add.");
    const IStandaloneTablePtr target(table);
    if (std::find(tables_.begin(), tables_.end(), target) != tables_.end())
        _com_issue_errorex(E_INVALIDARG, L"The table is in the map already.");
    // Tables are added at the end, while layers go to the front.
    tables_.push_back(target);
    changed();
    view_events_->fire([&](IActiveViewEvents& sink) { sink.ItemAdded(item_of(table)); });
}

void Map::RemoveStandaloneTable(IStandaloneTable* table)
{
    // Keeps the table alive through the erase, for the event below.
    const IStandaloneTablePtr target(table);
    const auto found = std::find(tables_.begin(), tables_.end(), target);
    if (found == tables_.end())
        _com_issue_errorex(E_INVALIDARG, L"The table is not in the map.");
    tables_.erase(found);
    changed();
    view_events_->fire([&](IActiveViewEvents& sink) { sink.ItemDeleted(item_of(table)); });
}

void Map::RemoveAllStandaloneTables()
{
    // The list is emptied before anyone is told, and the removed tables live on in this local for
    // their events. Three tables give one changed() and three ItemDeleted calls.
    const auto removed = std::exchange(tables_, {});
    changed();
    for (const auto& table : removed)
        view_events_->fire([&](IActiveViewEvents& sink) { sink.ItemDeleted(item_of(table)); });
}

// Asked for anew at each call, since the active layer can be switched at any time; a kept pointer
// would go on editing the old one.
IGraphicsContainerPtr Map::container()
{
    return IGraphicsContainerPtr(active_graphics_);
}

IGraphicsContainerSelectPtr Map::select()
{
    return IGraphicsContainerSelectPtr(active_graphics_);
}

void Map::AddElement(IElement* element, long z_order)
{
    // If the container throws, changed() is not reached and the map is not reported as altered.
    container()->AddElement(element, z_order);
    changed();
}

void Map::DeleteElement(IElement* element)
{
    container()->DeleteElement(element);
    changed();
}

void Map::DeleteAllElements()
{
    container()->DeleteAllElements();
    changed();
}

void Map::fire_focus_map_changed()
{
    view_events_->fire([](IActiveViewEvents& sink) { sink.FocusMapChanged(); });
}

void Map::fire_after_draw(IDisplay* display, esriViewDrawPhase phase)
{
    view_events_->fire([&](IActiveViewEvents& sink) { sink.AfterDraw(display, phase); });
}

IConnectionPointPtr Map::FindConnectionPoint(const IID& iid)
{
    if (iid == IID_IActiveViewEvents)
        return IConnectionPointPtr(view_events_.get());
    _com_issue_errorex(CONNECT_E_NOCONNECTION, L"A map fires only active view events.");
}

std::vector<IConnectionPointPtr> Map::EnumConnectionPoints()
{
    return {IConnectionPointPtr(view_events_.get())};
}

void Map::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("name", name_);
    if (spatial_reference_)
        record.set("spatial_reference", save_spatial_reference(spatial_reference_));
    record.set("map_units", static_cast<int>(map_units_));
    record.set("distance_units", static_cast<int>(distance_units_));
    if (map_scale_ != 0)
        record.set("map_scale", map_scale_);
    if (extent_)
        record.set("extent", save_geometry(extent_));
    if (full_extent_)
        record.set("full_extent", save_geometry(full_extent_));
    auto layers = PersistNode::list();
    // Written from index 0 on; loading appends in the same order, so the drawing order is kept
    // without storing an index.
    for (const auto& layer : layers_)
        layers.append(save_object(layer, context));
    record.set("layers", std::move(layers));
    auto tables = PersistNode::list();
    for (const auto& table : tables_)
        tables.append(save_object(table, context));
    record.set("tables", std::move(tables));
    auto graphics = PersistNode::record();
    basic_graphics_->SaveProperties(graphics, context);
    record.set("graphics", std::move(graphics));
    // Written only when a sub-layer is active; a record without this key makes the basic layer
    // active on load.
    if (active_graphics_ != IGraphicsLayerPtr(basic_graphics_.get()))
        record.set("active_graphics_layer", ILayerPtr(active_graphics_)->Name());
}

// Layers, tables and graphics are read into locals first, so a bad one among them stops the load
// before any member is assigned. Neither changed() nor an event is raised, so reading a map does
// not report it as edited.
void Map::LoadProperties(const PersistReader& record, PersistContext& context)
{
    std::vector<ILayerPtr> layers;
    for (const auto& item : record.list("layers")) {
        ILayerPtr layer(load_object(item, context));
        if (!layer)
            item.fail(L"is not a layer");
        layers.push_back(layer);
    }
    std::vector<IStandaloneTablePtr> tables;
    for (const auto& item : record.list("tables")) {
        IStandaloneTablePtr table(load_object(item, context));
        if (!table)
            item.fail(L"is not a stand-alone table");
        tables.push_back(table);
    }
    auto graphics = com::make<CompositeGraphicsLayer>();
    // A record without graphics leaves the new, empty layer in place.
    if (const auto stored = record.optional_child("graphics"))
        graphics->LoadProperties(*stored, context);
    IGraphicsLayerPtr active(graphics.get());
    if (record.has("active_graphics_layer")) {
        // The graphics must be loaded by now, because the name is looked up among their
        // sub-layers.
        active = graphics->FindLayer(record.text("active_graphics_layer"));
        if (!active)
            record.fail(L"\"active_graphics_layer\" names no graphics sub-layer");
    }
    // A missing unit reads as unknown; the bounds are those of checked_units.
    const auto units = [&](std::string_view key) {
        return static_cast<esriUnits>(record.integer_or(key, esriUnknownUnits, esriUnknownUnits, esriDecimeters));
    };
    name_ = record.text_or("name", L"Layers");
    spatial_reference_ = load_spatial_reference_member(record, "spatial_reference");
    map_units_ = units("map_units");
    distance_units_ = units("distance_units");
    map_scale_ = record.number_or("map_scale", 0);
    if (!(map_scale_ >= 0))
        record.fail(L"\"map_scale\" must be 0 or more");
    extent_ = IEnvelopePtr(load_geometry_member(record, "extent"));
    full_extent_ = IEnvelopePtr(load_geometry_member(record, "full_extent"));
    // A missing extent is fine and stays null; one that is present but gives no envelope is an
    // error.
    if ((record.has("extent") && !extent_) || (record.has("full_extent") && !full_extent_))
        record.fail(L"an extent must be an envelope");
    layers_ = std::move(layers);
    tables_ = std::move(tables);
    // Both are replaced together, since the active layer must belong to the new graphics and not
    // to the old ones.
    basic_graphics_ = graphics;
    active_graphics_ = active;
}

}  // namespace carto
