#pragma once
// What the callout tool shows now: the floating preview, null when none.
#include "platform/carto/ielement.h"

namespace Private {

class ICalloutTool : public virtual IUnknown {
public:
    virtual IElementPtr preview() = 0;
};
VK_SMARTPTR(ICalloutTool);

}  // namespace Private
