/*
 * Keeps an ordered list of layers and answers for them as one: validity and extent are gathered
 * from the members at each call, not cached. Add guards the list against null, repeated and
 * circular entries. Loading builds a complete new list before replacing the old one.
 */
#include "platform/carto/group_layer.h"

#include "platform/carto/layer_walk.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"

namespace carto {

namespace {
const PersistClassRegistrar<GroupLayer> registrar(CLSID_GroupLayer, L"GroupLayer");
}

// The first usable envelope is cloned because Union changes the object it is called on; without
// the copy a caller's envelope would grow. Null and empty entries are skipped, so a list of only
// those gives null.
IEnvelopePtr union_of(const std::vector<IEnvelopePtr>& envelopes)
{
    IEnvelopePtr result;
    for (const auto& envelope : envelopes) {
        if (!envelope || envelope->IsEmpty())
            continue;
        if (!result)
            result = IEnvelopePtr(IClonePtr(envelope)->Clone());
        else
            result->Union(envelope);
    }
    return result;
}

ILayerPtr GroupLayer::Layer(long index)
{
    if (index < 0 || index >= Count())
        _com_issue_errorex(E_INVALIDARG, L"The group layer has no layer " + std::to_wstring(index) + L".");
    return members_[index];
}

void GroupLayer::Add(ILayer* layer)
{
    if (!layer)
        _com_issue_errorex(E_POINTER, L"No layer to add.");
    // Asks whether the new layer is or contains this group; such a loop would make walks like
    // Valid and AreaOfInterest recurse without end.
    if (contains_layer(layer, this))
        _com_issue_errorex(E_INVALIDARG, L"A group layer cannot hold itself.");
    for (const auto& member : members_) {
        if (ILayerPtr(member) == ILayerPtr(layer))
            _com_issue_errorex(E_INVALIDARG, L"The layer is in the group already.");
    }
    // New layers go in front, which is the top: adding A and then B gives B, A.
    members_.emplace(members_.begin(), layer);
}

// A layer that is not a member is ignored without an error.
void GroupLayer::Delete(ILayer* layer)
{
    const ILayerPtr target(layer);
    std::erase_if(members_, [&](const ILayerPtr& member) { return member == target; });
}

// One invalid member makes the whole group invalid; an empty group is valid.
bool GroupLayer::Valid()
{
    for (const auto& member : members_) {
        if (!member->Valid())
            return false;
    }
    return true;
}

IEnvelopePtr GroupLayer::AreaOfInterest()
{
    std::vector<IEnvelopePtr> envelopes;
    for (const auto& member : members_)
        envelopes.push_back(member->AreaOfInterest());
    return union_of(envelopes);
}

void GroupLayer::SaveProperties(PersistNode& record, PersistContext& context)
{
    layer_.save(record);
    record.set("expanded", expanded_);
    auto layers = PersistNode::list();
    for (const auto& member : members_)
        layers.append(save_object(member, context));
    record.set("layers", std::move(layers));
}

void GroupLayer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // Gathered in a local list, so an entry that raises leaves the present members in place. They
    // are appended directly because Add inserts in front and would reverse the saved order.
    std::vector<ILayerPtr> members;
    for (const auto& item : record.list("layers")) {
        ILayerPtr layer(load_object(item, context));
        if (!layer)
            item.fail(L"is not a layer");
        members.push_back(layer);
    }
    layer_.load(record);
    expanded_ = record.flag_or("expanded", true);
    members_ = std::move(members);
}

}  // namespace carto
