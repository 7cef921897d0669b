#pragma once
// Walks the vertices of a point collection, part after part.
#include "platform/geometry/fwd.h"

class IEnumVertex;
VK_SMARTPTR(IEnumVertex);

class IEnumVertex : public virtual IUnknown {
public:
    // A copy of the next vertex, or null at the end.
    virtual IPointPtr Next(long* partIndex = nullptr, long* vertexIndex = nullptr) = 0;
    virtual void Reset() = 0;
    // Changes the Z of the vertex that Next returned last, in the collection.
    virtual void put_Z(double z) = 0;
};
