#pragma once
// Displays: where maps, layers and elements draw. A display draws on a
// QPainter (an image, a PDF page, a window's picture) through a display
// transformation between map units and device pixels.
#include <string>

#include "platform/com/guid.h"
#include "platform/com/track_cancel.h"
#include "platform/carto/isymbol.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/units.h"

class QPainter;
class QWidget;

VK_INTERFACE(IDisplay);
VK_INTERFACE(IDisplayTransformation);
VK_INTERFACE(IScreenDisplay);

inline const IID IID_IDisplay = com::guid_literal("{A8D4A3F6-2A2F-4B4E-9C34-7C2D5C0A9E11}");
inline const IID IID_IScreenDisplay = com::guid_literal("{B9E5B4A7-3B30-4C5F-8D45-8D3E6D1BAF22}");

// A rectangle of device pixels, right and bottom exclusive.
struct DeviceRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    long width() const { return right - left; }
    long height() const { return bottom - top; }
};

class IDisplayTransformation : public virtual IUnknown {
public:
    // The extent of everything the display may show.
    virtual IEnvelopePtr Bounds() = 0;
    virtual void put_Bounds(IEnvelope* bounds) = 0;
    // The map extent shown. Putting one keeps its centre and widens it to
    // the device frame's shape.
    virtual IEnvelopePtr VisibleBounds() = 0;
    virtual void put_VisibleBounds(IEnvelope* bounds) = 0;
    virtual DeviceRect DeviceFrame() = 0;
    virtual void put_DeviceFrame(const DeviceRect& frame) = 0;
    // Dots per inch of the device.
    virtual double Resolution() = 0;
    virtual void put_Resolution(double dpi) = 0;
    // The scale denominator at the device's resolution.
    virtual double ScaleRatio() = 0;
    // Keeps the centre and shows the map at 1:scale.
    virtual void put_ScaleRatio(double scale) = 0;
    virtual esriUnits Units() = 0;
    virtual void put_Units(esriUnits units) = 0;
    virtual ISpatialReferencePtr SpatialReference() = 0;
    virtual void putref_SpatialReference(ISpatialReference* reference) = 0;

    virtual void FromMapPoint(IPoint* point, long* x, long* y) = 0;
    virtual IPointPtr ToMapPoint(long x, long y) = 0;
    // Device pixels of a map rectangle, and the map rectangle of pixels.
    virtual DeviceRect FromMapRect(IEnvelope* envelope) = 0;
    virtual IEnvelopePtr ToMapRect(const DeviceRect& rect) = 0;
    virtual double ToMapDistance(double pixels) = 0;
    virtual double FromMapDistance(double distance) = 0;
    // Pixels of a size in points (1/72 inch) at the device's resolution.
    virtual double FromPoints(double points) = 0;
};

class IDisplay : public virtual IUnknown {
public:
    // Drawing goes to the painter between StartDrawing and FinishDrawing.
    virtual void StartDrawing(QPainter* painter, short cache_id) = 0;
    virtual void FinishDrawing() = 0;
    // The painter drawn on; null outside StartDrawing/FinishDrawing.
    virtual QPainter* hDC() = 0;
    virtual IDisplayTransformationPtr DisplayTransformation() = 0;
    // The symbol the Draw calls use.
    virtual void SetSymbol(ISymbol* symbol) = 0;
    virtual void DrawPoint(IGeometry* point) = 0;
    virtual void DrawMultipoint(IGeometry* points) = 0;
    virtual void DrawPolyline(IGeometry* polyline) = 0;
    virtual void DrawPolygon(IGeometry* polygon) = 0;
    virtual void DrawRectangle(IEnvelope* rectangle) = 0;
    // The text with the current text symbol at the shape's label point.
    virtual void DrawText(IGeometry* shape, const std::wstring& text) = 0;
    // Any shape, by its kind.
    virtual void DrawShape(IGeometry* shape) = 0;
};

// A display shown in a window. Drawing into it polls the cancel tracker,
// which a click or key press in the window trips.
class IScreenDisplay : public virtual IDisplay {
public:
    virtual QWidget* hWnd() = 0;
    virtual ITrackCancelPtr CancelTracker() = 0;
    virtual void putref_CancelTracker(ITrackCancel* cancel) = 0;
    // Asks the window to redraw the map rectangle (all of it when null).
    virtual void Invalidate(IEnvelope* rectangle, bool erase, short cache_id) = 0;
};
