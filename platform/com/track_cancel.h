#pragma once
// The cancel tracker that long calls poll: Continue() turns false once
// someone asked to stop. A progress window bound to the tracker is held as
// its progressor and calls Cancel when its Cancel button is pressed.
#include "platform/com/com_ptr.h"
#include "platform/com/step_progressor.h"

VK_INTERFACE(ITrackCancel);

class ITrackCancel : public virtual IUnknown {
public:
    virtual bool Continue() = 0;
    // Safe from any thread; the polling call sees it at its next Continue.
    virtual void Cancel() = 0;

    virtual IProgressorPtr Progressor() const = 0;
    virtual void put_Progressor(IProgressor* progressor) = 0;
};
