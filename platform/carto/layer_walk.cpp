/*
 * Flattens trees of layers into lists by depth-first recursion over members_of, which asks a
 * composite layer for its children. The lists hold counted pointers of their own, so an
 * enumeration is a snapshot that later additions to the map or removals from it do not alter.
 */
#include "platform/carto/layer_walk.h"

namespace carto {

namespace {

class EnumLayer final : public com::Object<IEnumLayer> {
public:
    explicit EnumLayer(std::vector<ILayerPtr> layers) : layers_(std::move(layers)) {}
    void Reset() override { next_ = 0; }
    // Returns null at the end, and again on further calls until Reset() starts over.
    ILayerPtr Next() override { return next_ < layers_.size() ? layers_[next_++] : nullptr; }

private:
    std::vector<ILayerPtr> layers_;
    std::size_t next_ = 0;
};

void collect(ILayer* layer, bool recursive, std::vector<ILayerPtr>& out)
{
    // The layer goes in before its members: a group G holding A and B gives G, A, B.
    out.emplace_back(layer);
    if (!recursive)
        return;
    for (const auto& member : members_of(layer))
        collect(member, true, out);
}

}  // namespace

std::vector<ILayerPtr> members_of(ILayer* layer)
{
    std::vector<ILayerPtr> members;
    if (ICompositeLayerPtr composite{layer}) {
        const long count = composite->Count();
        for (long i = 0; i < count; ++i) {
            // Null members are dropped, so the result may be shorter than Count().
            if (auto member = composite->Layer(i))
                members.push_back(member);
        }
    }
    return members;
}

std::vector<ILayerPtr> layers_in_order(const std::vector<ILayerPtr>& top, bool recursive)
{
    std::vector<ILayerPtr> result;
    for (const auto& layer : top)
        collect(layer, recursive, result);
    return result;
}

bool contains_layer(ILayer* group, ILayer* layer)
{
    if (ILayerPtr(group) == ILayerPtr(layer))
        return true;
    for (const auto& member : members_of(group)) {
        if (contains_layer(member, layer))
            return true;
    }
    return false;
}

IEnumLayerPtr make_layer_enumeration(std::vector<ILayerPtr> layers)
{
    return com::make<EnumLayer>(std::move(layers));
}

}  // namespace carto
