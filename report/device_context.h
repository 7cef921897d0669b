#pragma once
// The drawing device of report items: keeps the current pen, brush, font and
// colours and maps report units onto the paint device. Coordinates are
// doubles in report units unless said otherwise. Colours are COLORREF values
// (0x00BBGGRR).
#include <string>
#include <vector>

class QPainter;
class IDGImage;

struct LxPointD {
    double x = 0, y = 0;
};

struct LxRectD {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    friend bool operator==(const LxRectD&, const LxRectD&) = default;
};

// Text alignment flags of the device, with the platform's values.
inline constexpr unsigned TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;

class IDeviceContext {
public:
    virtual ~IDeviceContext() = default;

    virtual void SetDeviceSize(int cx, int cy) = 0;
    virtual void DocumentSize(int& cx, int& cy) const = 0;
    virtual void SetScrollPosition(int x, int y) = 0;
    virtual void ScrollPosition(int& x, int& y) const = 0;
    virtual void SetPageSize(double width, double height) = 0;
    virtual int Unit() const = 0;
    virtual void SetUnit(int unit) = 0;
    virtual void SetZoom(double factor, int mode) = 0;
    virtual double ZoomFactor() const = 0;
    virtual int ZoomMode() const = 0;
    virtual void DrawPaper() = 0;
    virtual void ApplyMapping() = 0;
    virtual void ResetMapping() = 0;

    // Points are taken as whole units, cut towards zero.
    virtual void Polygon(const std::vector<LxPointD>& points) = 0;
    // Polygons of counts[i] points each, one after the other in `points`;
    // filled together with the winding rule.
    virtual void PolyPolygon(const std::vector<LxPointD>& points, const std::vector<int>& counts) = 0;
    virtual void Polyline(const std::vector<LxPointD>& points) = 0;
    virtual void Ellipse(double left, double top, double right, double bottom) = 0;
    virtual void Rectangle(double left, double top, double right, double bottom) = 0;
    // Parts of the ellipse in `box`, counterclockwise from where the line
    // from its centre through `start` meets it to where the line through
    // `end` does (the whole ellipse when both are one point): the pie and
    // the chord filled, the arc drawn with the pen only.
    virtual void Pie(const LxRectD& box, LxPointD start, LxPointD end) = 0;
    virtual void Arc(const LxRectD& box, LxPointD start, LxPointD end) = 0;
    virtual void Chord(const LxRectD& box, LxPointD start, LxPointD end) = 0;
    virtual void DrawText(const LxRectD& rect, const std::wstring& text) = 0;
    virtual void DrawImage(double left, double top, double right, double bottom, const IDGImage& image) = 0;

    virtual void SetPenColor(unsigned color) = 0;
    virtual int SetPenStyle(int style) = 0;
    virtual int SetPenWidth(double width) = 0;
    virtual void SetBrushColor(unsigned color) = 0;
    virtual int SetBrushStyle(int style, int hatch) = 0;
    virtual void SetTextColor(unsigned color) = 0;
    virtual void SetFontStyle(int weight, bool italic, bool underline, bool strike_out) = 0;
    virtual double SetFontHeight(double height) = 0;
    virtual void SetFontFace(const std::wstring& face) = 0;
    virtual double SetFontAngle(double degrees) = 0;
    virtual unsigned SetTextAlign(unsigned flags) = 0;
    virtual int SetCharSet(int charset) = 0;
    virtual int UnitsPerMillimetre() const = 0;
    virtual unsigned BkColor() const = 0;
    virtual void SetBkColor(unsigned color) = 0;
    virtual int SetBkMode(int mode) = 0;

    virtual void ClipRect(const LxRectD& rect) = 0;
    // As PolyPolygon lays out its points; EndClip ends either clip.
    virtual void ClipPolyPolygon(const std::vector<LxPointD>& points, const std::vector<int>& counts) = 0;
    virtual void EndClip() = 0;
    // The bounds of what may be drawn now, in report units; false when
    // nothing may.
    virtual bool ClipBox(LxRectD& box) const = 0;
    // How the pen and the brush combine with what is drawn already, as the
    // platform's binary raster operations (R2_COPYPEN 13 by default);
    // returns the previous one.
    virtual int SetRasterOperation(int operation) = 0;

    // The painter drawn on, for drawings made by other libraries (the map).
    virtual QPainter* Painter() const = 0;
    // Horizontal resolution of the paint device, dots per inch.
    virtual double DeviceDpi() const = 0;
};

// The window, printer or picture that owns a device context. Its holder
// owns it outright, so it counts no references. A window's own work
// (repainting, the mouse, timers) is its widget's, through Qt; printers and
// pictures have none. Report units reach the device unchanged, so points
// and units need no mapping beyond MapRect's.
class IGeoScreen {
public:
    virtual ~IGeoScreen() = default;
    virtual IDeviceContext& DeviceContext() = 0;
    virtual LxRectD ClientRect() const = 0;
    virtual LxRectD MapRect(const LxRectD& rect) const { return rect; }
    virtual double DeviceScale() const { return 1.0; }
};
