#pragma once
// What the command template asks of the system's own extension object at
// every click, beyond IExtension: the extension offers this interface.
#include "platform/com/com_ptr.h"

VK_INTERFACE(IVelkorProExtensionPrivate);

class IVelkorProExtensionPrivate : public virtual IUnknown {
public:
    // Offers a pending update notice before a command runs.
    virtual void show_update_notice() = 0;
};
