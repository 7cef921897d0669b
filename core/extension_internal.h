#pragma once
// What the system's commands ask of its own extension object.
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"

namespace velkor {
class CalloutService;
}

namespace Private {

inline const IID IID_IVelkorProExtensionInternal = com::guid_literal("{9B8EECA8-086C-42A7-A0DA-7D40A939EC5C}");

class IVelkorProExtensionInternal : public virtual IUnknown {
public:
    // The document's callout settings; not counted, valid while the
    // extension lives.
    virtual velkor::CalloutService* callout_service() = 0;
    // Shows the update notice when the poll found a version not offered yet;
    // nothing while the extension is disabled.
    virtual void show_update_notice() = 0;
};
VK_SMARTPTR(IVelkorProExtensionInternal);

}  // namespace Private
