#pragma once
// What the callout tool and the document's restore step ask of a callout
// element beyond the platform's element interfaces.
#include <QRect>

#include "callout/ilink_handler.h"
#include "platform/carto/idisplay.h"
#include "platform/com/property_set.h"

namespace Private {

class IInternalCalloutElement : public virtual IUnknown {
public:
    // Whether the body rectangle (without the arrow) holds the point.
    virtual bool HitBody(IDisplay* display, IPoint* point) = 0;
    virtual void SetHighlight(bool highlight) = 0;
    // A mouse event at device (x, y) handed to the body; true when the body
    // took it (a link).
    virtual bool ForwardMouseEvent(IDisplayTransformation* transformation, int command, int buttons, long x,
                                   long y) = 0;
    virtual void SetLinkHandler(velkor::ILinkHandler* handler) = 0;
    virtual void LoadProperties(IPropertySet* properties) = 0;
    // The device rectangle of a rectangle in body coordinates.
    virtual QRect MapBodyRect(IDisplayTransformation* transformation, const QRect& rect) = 0;
    // Hides the pin, ends the preview look; lays the body out when asked.
    virtual void PrepareBody(bool lay_out) = 0;
};
VK_SMARTPTR(IInternalCalloutElement);

}  // namespace Private
