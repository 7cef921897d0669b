#pragma once
// Objects that save themselves into a stream and load themselves back.
#include <cstdint>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/stream.h"

class IPersist : public virtual IUnknown {
public:
    // The class that recreates the object when it is loaded.
    virtual CLSID GetClassID() = 0;
};

class IPersistStream : public IPersist {
public:
    // S_OK when the object changed since it was last saved, else S_FALSE.
    virtual HRESULT IsDirty() = 0;
    // A null stream raises E_POINTER.
    virtual void Load(IStream* stream) = 0;
    virtual void Save(IStream* stream, bool clear_dirty) = 0;
    // An upper bound of the bytes Save writes.
    virtual std::uint64_t GetSizeMax() = 0;
};
VK_SMARTPTR(IPersist);
VK_SMARTPTR(IPersistStream);
