/*
 * Declares the map as one COM object that is also its own view, table collection, graphics
 * container and event source. A caller that asks for the focus map or the graphics container gets
 * this same object through another interface. Plain getters and calls that only pass on to the
 * bookmarks or the active graphics layer are inline; edits that must notify someone are in the
 * source file and go through changed(), the view events or both.
 */
#pragma once
#include <functional>
#include <vector>

#include "platform/carto/bookmarks.h"
#include "platform/carto/composite_graphics_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/persistent_object.h"
#include "platform/com/connection_point.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"

inline const CLSID CLSID_Map = com::guid_literal("{EC0AF0D9-71DD-4934-B320-202C6FB8EE83}");

namespace carto {

// A map and its data view. It offers its active graphics layer's container
// as its own, and fires IActiveViewEvents to the sinks advised on it.
class Map final
    : public PersistentObject<Map, IMap, IActiveView, IStandaloneTableCollection, IGraphicsContainer,
                              IGraphicsContainerSelect, ISelectionEvents, IConnectionPointContainer, IMapBookmarks> {
public:
    Map();

    std::wstring Name() override { return name_; }
    void put_Name(const std::wstring& name) override;
    // Counts top-level layers only; members of groups are reached through Layers() with recursive
    // set.
    long LayerCount() override { return static_cast<long>(layers_.size()); }
    ILayerPtr Layer(long index) override;
    IEnumLayerPtr Layers(IUID* filter, bool recursive) override;
    void AddLayer(ILayer* layer) override;
    void DeleteLayer(ILayer* layer) override;
    void ClearLayers() override;
    void MoveLayer(ILayer* layer, long to_index) override;
    ISpatialReferencePtr SpatialReference() override { return spatial_reference_; }
    void putref_SpatialReference(ISpatialReference* reference) override;
    esriUnits MapUnits() override { return map_units_; }
    void put_MapUnits(esriUnits units) override;
    esriUnits DistanceUnits() override { return distance_units_; }
    void put_DistanceUnits(esriUnits units) override;
    double MapScale() override { return map_scale_; }
    void put_MapScale(double scale) override;
    IGraphicsLayerPtr BasicGraphicsLayer() override;
    IGraphicsLayerPtr ActiveGraphicsLayer() override { return active_graphics_; }
    void putref_ActiveGraphicsLayer(IGraphicsLayer* layer) override;
    long SelectionCount() override;
    void ClearSelection() override;

    IEnvelopePtr Extent() override;
    void put_Extent(IEnvelope* extent) override;
    IEnvelopePtr FullExtent() override;
    void put_FullExtent(IEnvelope* extent) override;
    IMapPtr FocusMap() override { return IMapPtr(this); }
    IGraphicsContainerPtr GraphicsContainer() override { return IGraphicsContainerPtr(this); }
    void Refresh() override;
    void PartialRefresh(esriViewDrawPhase phase, IUnknown* data, IEnvelope* envelope) override;
    void ContentsChanged() override;

    long StandaloneTableCount() override { return static_cast<long>(tables_.size()); }
    IStandaloneTablePtr StandaloneTable(long index) override;
    void AddStandaloneTable(IStandaloneTable* table) override;
    void RemoveStandaloneTable(IStandaloneTable* table) override;
    void RemoveAllStandaloneTables() override;

    long BookmarkCount() override { return bookmarks_.count(); }
    ISpatialBookmarkPtr Bookmark(long index) override { return bookmarks_.at(index); }
    void AddBookmark(ISpatialBookmark* bookmark) override { bookmarks_.add(bookmark); }

    // The position of this enumeration is kept by the active graphics layer, not by the map.
    // Switching that layer between Reset() and Next() therefore goes on in another layer, at
    // whatever position that one has.
    void Reset() override { container()->Reset(); }
    IElementPtr Next() override { return container()->Next(); }
    void AddElement(IElement* element, long z_order) override;
    void DeleteElement(IElement* element) override;
    void DeleteAllElements() override;
    // Element selection also belongs to the active graphics layer: after a switch these calls work
    // on the new layer, and nothing here clears the selection of the old one.
    bool ElementSelected(IElement* element) override { return select()->ElementSelected(element); }
    void SelectElement(IElement* element) override { select()->SelectElement(element); }
    void UnselectElement(IElement* element) override { select()->UnselectElement(element); }
    void SelectAllElements() override { select()->SelectAllElements(); }
    void UnselectAllElements() override { select()->UnselectAllElements(); }
    long ElementSelectionCount() override { return select()->ElementSelectionCount(); }
    IEnumElementPtr SelectedElements() override { return select()->SelectedElements(); }
    IElementPtr SelectedElement(long index) override { return select()->SelectedElement(index); }

    // Called by ClearSelection() and open to outside callers who change a layer's selection
    // themselves; it only fires the event.
    void SelectionChanged() override;

    IConnectionPointPtr FindConnectionPoint(const IID& iid) override;
    std::vector<IConnectionPointPtr> EnumConnectionPoints() override;

    CLSID GetClassID() override { return CLSID_Map; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

    // Called after every change of the map's contents (the document marks
    // itself changed).
    void set_change_listener(std::function<void()> listener) { on_changed_ = std::move(listener); }
    // Fires FocusMapChanged to the map's listeners.
    void fire_focus_map_changed();
    // Tells the map's listeners that a drawing phase is done on the display.
    void fire_after_draw(IDisplay* display, esriViewDrawPhase phase);

private:
    IGraphicsContainerPtr container();
    IGraphicsContainerSelectPtr select();
    void changed();
    bool holds_layer(ILayer* layer);
    // Called by AddLayer before it notifies; does nothing once the map has a reference.
    void adopt_spatial_reference(ILayer* layer);

    std::wstring name_ = L"Layers";
    // Top-level layers, the latest added first. AddLayer keeps a layer from being in the tree
    // twice, which DeleteLayer relies on when it stops at the first group holding it.
    std::vector<ILayerPtr> layers_;
    std::vector<IStandaloneTablePtr> tables_;
    // Null until it is set, loaded or adopted from an added layer.
    ISpatialReferencePtr spatial_reference_;
    esriUnits map_units_ = esriUnknownUnits;
    // While unknown, takes the map units when a spatial reference is adopted; a unit chosen
    // earlier is kept.
    esriUnits distance_units_ = esriUnknownUnits;
    double map_scale_ = 0;
    // Null until an extent is set or loaded; Extent() then answers with the full extent.
    IEnvelopePtr extent_;
    // Null means computed from the layers at each call, so it follows layers that are added or
    // removed.
    IEnvelopePtr full_extent_;
    // Must stay declared before active_graphics_, which the constructor initializes from it.
    com::ptr<CompositeGraphicsLayer> basic_graphics_;
    // Not null after construction: the setter refuses null, and loading falls back to the basic
    // layer when no name is stored.
    IGraphicsLayerPtr active_graphics_;
    com::ptr<com::ConnectionPoint<IActiveViewEvents>> view_events_;
    // A single listener; setting another replaces it, and an empty one turns the calls off.
    std::function<void()> on_changed_;
    BookmarkList bookmarks_;
};

}  // namespace carto
