#pragma once
// Marks drawn over a map after a phase that may take long (a vertex of every
// feature in view) are drawn in steps: a listener of the map's view events
// that also offers this interface is called again at each step of the
// drawing, after its AfterDraw, until it answers true. Between steps the
// window keeps answering, and a click or key press cancels the drawing (the
// display's cancel tracker turns false; the listener then stops).
#include <chrono>

#include "platform/carto/imap.h"

VK_INTERFACE(IAfterDrawSteps);

class IAfterDrawSteps : public virtual IUnknown {
public:
    // Draws until the deadline; true when this phase's marks are finished.
    virtual bool AfterDrawStep(IDisplay* display, esriViewDrawPhase phase,
                               std::chrono::steady_clock::time_point deadline) = 0;
};
