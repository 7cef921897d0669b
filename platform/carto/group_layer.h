#pragma once
#include <vector>

#include "platform/carto/layer_object.h"

inline const CLSID CLSID_GroupLayer = com::guid_literal("{EDAD6647-1810-11D1-86AE-0000F8751720}");

namespace carto {

// Layers shown and hidden together; members in drawing order, first on top.
class GroupLayer final : public LayerObject<GroupLayer, ICompositeLayer, IGroupLayer> {
public:
    GroupLayer() { layer_.name = L"New Group Layer"; }

    long Count() override { return static_cast<long>(members_.size()); }
    ILayerPtr Layer(long index) override;

    void Add(ILayer* layer) override;
    void Delete(ILayer* layer) override;
    void Clear() override { members_.clear(); }
    bool Expanded() override { return expanded_; }
    void put_Expanded(bool expanded) override { expanded_ = expanded; }

    bool Valid() override;
    IEnvelopePtr AreaOfInterest() override;

    CLSID GetClassID() override { return CLSID_GroupLayer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    std::vector<ILayerPtr> members_;
    bool expanded_ = true;
};

// The union of the envelopes (null when none is given).
IEnvelopePtr union_of(const std::vector<IEnvelopePtr>& envelopes);

}  // namespace carto
