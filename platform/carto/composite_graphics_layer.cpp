/*
 * Keeps an ordered list of named sub-layers beside the layer's own elements, and saves and loads
 * the two together. AddLayer, DeleteLayer and FindLayer work by name, while Layer works by
 * position, so deleting a sub-layer shifts the positions after it. AddLayer and LoadProperties
 * both refuse a name that is already taken, because a lookup returns just the first match.
 */
#include "platform/carto/composite_graphics_layer.h"

namespace carto {

namespace {
const PersistClassRegistrar<CompositeGraphicsLayer> registrar(CLSID_CompositeGraphicsLayer, L"CompositeGraphicsLayer");
}

ILayerPtr CompositeGraphicsLayer::Layer(long index)
{
    // With two sub-layers, 0 and 1 pass, while -1 and 2 raise E_INVALIDARG.
    if (index < 0 || index >= Count())
        _com_issue_errorex(E_INVALIDARG, L"There is no graphics sub-layer " + std::to_wstring(index) + L".");
    return ILayerPtr(sub_layers_[index].get());
}

IGraphicsLayerPtr CompositeGraphicsLayer::AddLayer(const std::wstring& name, ILayer* associated_layer)
{
    if (name.empty())
        _com_issue_errorex(E_INVALIDARG, L"A graphics sub-layer needs a name.");
    // The comparison is exact, so "Roads" and "roads" can stand side by side.
    if (FindLayer(name))
        _com_issue_errorex(E_INVALIDARG, L"There is a graphics sub-layer \"" + name + L"\" already.");
    auto layer = com::make<GraphicsSubLayer>();
    layer->set_name(name);
    layer->set_associated_layer(associated_layer);
    sub_layers_.push_back(layer);
    return IGraphicsLayerPtr(layer.get());
}

void CompositeGraphicsLayer::DeleteLayer(const std::wstring& name)
{
    const auto before = sub_layers_.size();
    // Erasing reports no failure by itself; an unchanged size afterwards shows that no sub-layer
    // had the name.
    std::erase_if(sub_layers_, [&](const com::ptr<GraphicsSubLayer>& layer) { return layer->Name() == name; });
    if (sub_layers_.size() == before)
        _com_issue_errorex(E_INVALIDARG, L"There is no graphics sub-layer \"" + name + L"\".");
}

IGraphicsLayerPtr CompositeGraphicsLayer::FindLayer(const std::wstring& name)
{
    for (const auto& layer : sub_layers_) {
        if (layer->Name() == name)
            return IGraphicsLayerPtr(layer.get());
    }
    return nullptr;
}

bool CompositeGraphicsLayer::holds(IGraphicsLayer* layer)
{
    // Pointers to different interfaces of one object can differ, so both sides are compared as
    // IUnknown, which COM keeps the same for an object.
    const IUnknownPtr target(layer);
    if (target == IUnknownPtr(static_cast<IGraphicsLayer*>(this)))
        return true;
    for (const auto& sub_layer : sub_layers_) {
        if (IUnknownPtr(static_cast<IGraphicsLayer*>(sub_layer.get())) == target)
            return true;
    }
    return false;
}

void CompositeGraphicsLayer::SaveProperties(PersistNode& record, PersistContext& context)
{
    layer_.save(record);
    elements_.save(record, context);
    auto sub_layers = PersistNode::list();
    for (const auto& layer : sub_layers_)
        sub_layers.append(save_object(layer.get(), context));
    record.set("sub_layers", std::move(sub_layers));
}

void CompositeGraphicsLayer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // Filled apart and moved into place last, so a record that fails to load leaves the present
    // sub-layers in the list.
    std::vector<com::ptr<GraphicsSubLayer>> sub_layers;
    for (const auto& item : record.list("sub_layers")) {
        IUnknownPtr object = load_object(item, context);
        // The cast also yields null when the record holds an object of another class.
        auto* layer = dynamic_cast<GraphicsSubLayer*>(object.get());
        if (!layer)
            item.fail(L"is not a graphics sub-layer");
        for (const auto& other : sub_layers) {
            if (other->Name() == layer->Name())
                item.fail(L"a second graphics sub-layer is named \"" + layer->Name() + L"\"");
        }
        sub_layers.emplace_back(layer);
    }
    elements_.load(record, context);
    layer_.load(record);
    sub_layers_ = std::move(sub_layers);
}

}  // namespace carto
