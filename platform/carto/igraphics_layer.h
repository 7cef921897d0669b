#pragma once
// Graphics layers: the map's basic graphics layer, a composite of named
// graphics sub-layers, each a layer that holds elements.
#include <string>

#include "platform/carto/igraphics_container.h"
#include "platform/carto/ilayer.h"

VK_INTERFACE(IGraphicsLayer);
VK_INTERFACE(ICompositeGraphicsLayer);

inline const IID IID_IGraphicsContainer = com::guid_literal("{D09411D1-4BB4-11D1-B6CC-080009B996CC}");
inline const IID IID_IGraphicsLayer = com::guid_literal("{34B2EF81-F4AC-11D1-A245-080009B6F22B}");
inline const IID IID_ICompositeGraphicsLayer = com::guid_literal("{9646BB82-9512-11D2-A2F6-080009B6F22B}");

class IGraphicsLayer : public virtual IUnknown {
public:
    // The layer whose visibility this graphics layer follows; may be null.
    virtual ILayerPtr AssociatedLayer() = 0;
    virtual bool UseAssociatedLayerVisibility() = 0;
    virtual void put_UseAssociatedLayerVisibility(bool use) = 0;
};

class ICompositeGraphicsLayer : public virtual IUnknown {
public:
    // A new empty sub-layer; a name in use raises E_INVALIDARG.
    virtual IGraphicsLayerPtr AddLayer(const std::wstring& name, ILayer* associated_layer) = 0;
    virtual void DeleteLayer(const std::wstring& name) = 0;
    // Null when there is no sub-layer of that name.
    virtual IGraphicsLayerPtr FindLayer(const std::wstring& name) = 0;
};
