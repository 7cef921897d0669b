/*
 * Declares the composite layer, which is at once a layer, a graphics container and a list of
 * sub-layers. The base templates supply the state for its own elements and common layer
 * properties, and this class adds the sub-layers and their persistence.
 */
#pragma once
#include <vector>

#include "platform/carto/graphics_container_object.h"
#include "platform/carto/graphics_sub_layer.h"

// GetClassID returns this id and the registrar uses it too, so both must name the same class.
inline const CLSID CLSID_CompositeGraphicsLayer = com::guid_literal("{7299A274-D9D7-412C-879E-EF21B11CDB24}");

namespace carto {

// A map's basic graphics layer: elements of its own, and named sub-layers.
class CompositeGraphicsLayer final
    : public GraphicsContainerObject<LayerObject<CompositeGraphicsLayer, ICompositeLayer, ICompositeGraphicsLayer,
                                                 IGraphicsLayer, IGraphicsContainer, IGraphicsContainerSelect>> {
public:
    CompositeGraphicsLayer() { layer_.name = L"<Default>"; }

    long Count() override { return static_cast<long>(sub_layers_.size()); }
    ILayerPtr Layer(long index) override;

    IGraphicsLayerPtr AddLayer(const std::wstring& name, ILayer* associated_layer) override;
    void DeleteLayer(const std::wstring& name) override;
    IGraphicsLayerPtr FindLayer(const std::wstring& name) override;

    // This layer is tied to no other layer, so the visibility switch stays false and setting it
    // has no effect.
    ILayerPtr AssociatedLayer() override { return nullptr; }
    bool UseAssociatedLayerVisibility() override { return false; }
    void put_UseAssociatedLayerVisibility(bool) override {}

    // Whether the layer is this one or one of its sub-layers.
    bool holds(IGraphicsLayer* layer);

    CLSID GetClassID() override { return CLSID_CompositeGraphicsLayer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // In the order added; Layer's index counts into it, and saving keeps the order.
    std::vector<com::ptr<GraphicsSubLayer>> sub_layers_;
};

}  // namespace carto
