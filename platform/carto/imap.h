#pragma once
// Maps: layers, stand-alone tables and graphics over one spatial reference,
// and the active view through which tools see a map.
#include <string>

#include "platform/carto/display_fwd.h"
#include "platform/carto/igraphics_layer.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/variant.h"
#include "platform/geometry/units.h"

class IUID;

VK_INTERFACE(IMap);
VK_INTERFACE(IMaps);
VK_INTERFACE(IActiveView);
VK_INTERFACE(IActiveViewEvents);
VK_INTERFACE(ISelectionEvents);

inline const IID IID_IMap = com::guid_literal("{55ED844C-CC79-4B0F-A04D-024C1241FC21}");
inline const IID IID_IActiveView = com::guid_literal("{DD94D76B-836D-11D0-87EC-080009EC732A}");
inline const IID IID_IActiveViewEvents = com::guid_literal("{E79C5940-52DD-11D0-98BE-00805F7CED21}");

enum esriViewDrawPhase {
    esriViewNone = 0,
    esriViewBackground = 1,
    esriViewGeography = 2,
    esriViewGeoSelection = 4,
    esriViewGraphics = 8,
    esriViewGraphicSelection = 16,
    esriViewForeground = 32,
};

class IMap : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    virtual void put_Name(const std::wstring& name) = 0;

    // The top-level layers, first on top.
    virtual long LayerCount() = 0;
    virtual ILayerPtr Layer(long index) = 0;
    // The layers in map order, each group layer before its members when
    // recursive. With a filter, only layers offering the interface whose id
    // the UID holds; an interface the map does not know matches none.
    virtual IEnumLayerPtr Layers(IUID* filter, bool recursive) = 0;
    // Adds on top. A layer in the map already raises E_INVALIDARG.
    virtual void AddLayer(ILayer* layer) = 0;
    // Removes the layer wherever it is, inside group layers too; a layer
    // not in the map raises E_INVALIDARG.
    virtual void DeleteLayer(ILayer* layer) = 0;
    virtual void ClearLayers() = 0;
    // Moves a top-level layer to the index.
    virtual void MoveLayer(ILayer* layer, long to_index) = 0;

    // Null when the map has none.
    virtual ISpatialReferencePtr SpatialReference() = 0;
    virtual void putref_SpatialReference(ISpatialReference* reference) = 0;
    virtual esriUnits MapUnits() = 0;
    virtual void put_MapUnits(esriUnits units) = 0;
    virtual esriUnits DistanceUnits() = 0;
    virtual void put_DistanceUnits(esriUnits units) = 0;
    // The scale denominator (1:MapScale); 0 until the map has an extent.
    virtual double MapScale() = 0;
    virtual void put_MapScale(double scale) = 0;

    // The map's own graphics: a composite of graphics sub-layers.
    virtual IGraphicsLayerPtr BasicGraphicsLayer() = 0;
    // The graphics layer new elements go to: the basic layer or a sub-layer.
    virtual IGraphicsLayerPtr ActiveGraphicsLayer() = 0;
    virtual void putref_ActiveGraphicsLayer(IGraphicsLayer* layer) = 0;

    // Selected features over all layers.
    virtual long SelectionCount() = 0;
    virtual void ClearSelection() = 0;
};

class IMaps : public virtual IUnknown {
public:
    virtual long Count() = 0;
    virtual IMapPtr Item(long index) = 0;
    virtual void Add(IMap* map) = 0;
    virtual void Remove(IMap* map) = 0;
    virtual void RemoveAt(long index) = 0;
    virtual void Reset() = 0;
    virtual IMapPtr Next() = 0;
    // A new empty map ("Layers" when it is the first, else "New Data
    // Frame"); not yet added.
    virtual IMapPtr Create() = 0;
};

class IActiveView : public virtual IUnknown {
public:
    // The visible extent, in the map's spatial reference; the full extent
    // until one is put.
    virtual IEnvelopePtr Extent() = 0;
    virtual void put_Extent(IEnvelope* extent) = 0;
    // The extent of all layers (and graphics), or the one put.
    virtual IEnvelopePtr FullExtent() = 0;
    virtual void put_FullExtent(IEnvelope* extent) = 0;
    virtual IMapPtr FocusMap() = 0;
    virtual IGraphicsContainerPtr GraphicsContainer() = 0;
    // Redraw requests; headless views only tell their listeners.
    virtual void Refresh() = 0;
    virtual void PartialRefresh(esriViewDrawPhase phase, IUnknown* data, IEnvelope* envelope) = 0;
    virtual void ContentsChanged() = 0;
};

class IActiveViewEvents : public virtual IUnknown {
public:
    virtual void ContentsChanged() = 0;
    virtual void ContentsCleared() = 0;
    // The item is a layer or stand-alone table (VT_UNKNOWN).
    virtual void ItemAdded(const VARIANT& item) = 0;
    virtual void ItemDeleted(const VARIANT& item) = 0;
    virtual void ItemReordered(const VARIANT& item, long to_index) = 0;
    virtual void SelectionChanged() = 0;
    virtual void ViewRefreshed(IActiveView* view, esriViewDrawPhase phase, IUnknown* data, IEnvelope* envelope) = 0;
    virtual void AfterDraw(IDisplay* display, esriViewDrawPhase phase) = 0;
    virtual void AfterItemDraw(short index, IDisplay* display, esriViewDrawPhase phase) = 0;
    virtual void FocusMapChanged() = 0;
    virtual void SpatialReferenceChanged() = 0;
};

// Calling SelectionChanged on a map tells the map's listeners that the
// selection of its layers changed.
class ISelectionEvents : public virtual IUnknown {
public:
    virtual void SelectionChanged() = 0;
};

namespace carto {

// A listener that does nothing: `class Sink : public com::Object<ActiveViewEventsBase>`
// overrides the events of interest.
class ActiveViewEventsBase : public virtual IActiveViewEvents {
public:
    void ContentsChanged() override {}
    void ContentsCleared() override {}
    void ItemAdded(const VARIANT&) override {}
    void ItemDeleted(const VARIANT&) override {}
    void ItemReordered(const VARIANT&, long) override {}
    void SelectionChanged() override {}
    void ViewRefreshed(IActiveView*, esriViewDrawPhase, IUnknown*, IEnvelope*) override {}
    void AfterDraw(IDisplay*, esriViewDrawPhase) override {}
    void AfterItemDraw(short, IDisplay*, esriViewDrawPhase) override {}
    void FocusMapChanged() override {}
    void SpatialReferenceChanged() override {}
};

}  // namespace carto
