/*
 * Joins two bases: LayerObject brings the layer interfaces, and GraphicsContainerObject answers
 * the container and selection calls over its element list. Added here are a link to another layer
 * and a flag about using that layer's visibility. Both are only stored and handed back; no method
 * of this class acts on them.
 */
#pragma once
#include "platform/carto/graphics_container_object.h"
#include "platform/carto/igraphics_layer.h"
#include "platform/carto/layer_object.h"

// The registration and GetClassID share this constant, so the two cannot drift apart.
inline const CLSID CLSID_GraphicsSubLayer = com::guid_literal("{BACDDA4C-C4AD-4574-998A-EA47C8EE95A5}");

namespace carto {

// A named graphics layer inside a map's basic graphics layer.
class GraphicsSubLayer final
    : public GraphicsContainerObject<
          LayerObject<GraphicsSubLayer, IGraphicsLayer, IGraphicsContainer, IGraphicsContainerSelect>> {
public:
    ILayerPtr AssociatedLayer() override { return associated_; }
    // Holds a reference to the layer for as long as the link stands; null removes the link.
    void set_associated_layer(ILayer* layer) { associated_ = layer; }
    bool UseAssociatedLayerVisibility() override { return use_associated_; }
    void put_UseAssociatedLayerVisibility(bool use) override { use_associated_ = use; }
    void set_name(const std::wstring& name) { layer_.name = name; }

    CLSID GetClassID() override { return CLSID_GraphicsSubLayer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    ILayerPtr associated_;
    bool use_associated_ = false;
};

}  // namespace carto
