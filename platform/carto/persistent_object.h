#pragma once
// The base of the map model's value objects (colours, symbols, renderers,
// elements): one record form serves saving, loading, object streams,
// copying (IClone::Clone is a save followed by a load into a new object) and
// comparing (IsEqual holds when both objects are of one class and save the
// same record).
#include "platform/carto/persist_object.h"
#include "platform/com/unknown.h"
#include "platform/geometry/iclone.h"

namespace carto {

// The record of an object saved without a base folder.
PersistNode saved_properties(IPersistProperties& object);

template <class Derived, class... Interfaces>
class PersistentObject : public com::Object<Interfaces..., IPersistProperties, IPersistStream, IClone> {
public:
    IClonePtr Clone() override
    {
        auto copy = com::make<Derived>();
        const auto record = saved_properties(*this);
        PersistContext context;
        copy->LoadProperties(PersistReader(record), context);
        return IClonePtr(copy.get());
    }

    bool IsEqual(IClone* other) override
    {
        auto* persist = com::query<IPersistProperties>(other);
        return persist && persist->GetClassID() == static_cast<Derived*>(this)->GetClassID() &&
            saved_properties(*persist) == saved_properties(*this);
    }

    HRESULT IsDirty() override { return S_OK; }
    void Load(IStream* stream) override { load_properties_from_stream(*this, stream); }
    void Save(IStream* stream, bool) override { save_properties_to_stream(*this, stream); }
    std::uint64_t GetSizeMax() override { return properties_stream_size(*this); }
};

}  // namespace carto
