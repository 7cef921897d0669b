#pragma once
// What drawing calls take. The display's drawing members come with the map
// window; until then elements only keep the display they are activated on.
#include "platform/com/com_ptr.h"

VK_INTERFACE(IDisplay);
VK_INTERFACE(ITrackCancel);

class IDisplay : public virtual IUnknown {};
