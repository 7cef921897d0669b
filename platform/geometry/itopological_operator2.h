#pragma once
#include "platform/geometry/itopological_operator.h"

class ITopologicalOperator2;
VK_SMARTPTR(ITopologicalOperator2);

class ITopologicalOperator2 : public virtual ITopologicalOperator {
public:
    // Clearing the flag makes the next Simplify really work.
    virtual void put_IsKnownSimple_2(bool knownSimple) = 0;
};
