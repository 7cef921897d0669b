#pragma once
// The base of the map model's value objects (colours, symbols, renderers,
// elements): one record form serves saving, loading, copying (IClone::Clone
// is a save followed by a load into a new object) and comparing (IsEqual
// holds when both objects are of one class and save the same record).
#include "platform/carto/ipersist_properties.h"
#include "platform/com/unknown.h"
#include "platform/geometry/iclone.h"

namespace carto {

// The record of an object saved without a base folder.
PersistNode saved_properties(IPersistProperties& object);

template <class Derived, class... Interfaces>
class PersistentObject : public com::Object<Interfaces..., IPersistProperties, IClone> {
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
        return persist && persist->GetClassID() == this->GetClassID() &&
               saved_properties(*persist) == saved_properties(*this);
    }
};

}  // namespace carto
