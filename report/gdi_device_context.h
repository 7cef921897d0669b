/*
 * Two classes divide the work: CGDIDeviceContext holds the pen, brush, font, text and mapping
 * settings as plain members, and CTModeDevice owns one such context and hands it out together with
 * a client rectangle. The inline setters here merely store a member and leave the painter alone,
 * so a new colour, unit or client rectangle has an effect only once other code reads it. Drawing
 * takes place between BeginDrawing and EndDrawing, and settings meant for a session belong after
 * BeginDrawing, which resets the drawing state.
 */
#pragma once
// The drawing device over a QPainter: report units are mapped onto the
// paint device by the unit, page size, zoom and client rectangle, the way the
// preview, the printer and pictures need it.
#include <memory>

#include "report/device_context.h"

class CGDIDeviceContext : public IDeviceContext {
public:
    CGDIDeviceContext();
    ~CGDIDeviceContext() override;

    // Starts drawing on `painter` (whose device has `dpi` dots per inch) and
    // resets pen, brush, font, colours and background mode.
    void Attach(QPainter* painter, double dpi);
    void Detach();

    void SetDeviceSize(int cx, int cy) override;
    void DocumentSize(int& cx, int& cy) const override;
    void SetScrollPosition(int x, int y) override;
    void ScrollPosition(int& x, int& y) const override;
    void SetPageSize(double width, double height) override;
    int Unit() const override { return unit_; }
    void SetUnit(int unit) override { unit_ = unit; }
    void SetZoom(double factor, int mode) override;
    double ZoomFactor() const override { return zoom_; }
    int ZoomMode() const override { return zoom_mode_; }
    void DrawPaper() override;
    void ApplyMapping() override;
    void ResetMapping() override;

    void Polygon(const std::vector<LxPointD>& points) override;
    void PolyPolygon(const std::vector<LxPointD>& points, const std::vector<int>& counts) override;
    void Polyline(const std::vector<LxPointD>& points) override;
    void Ellipse(double left, double top, double right, double bottom) override;
    void Rectangle(double left, double top, double right, double bottom) override;
    void Pie(const LxRectD& box, LxPointD start, LxPointD end) override;
    void Arc(const LxRectD& box, LxPointD start, LxPointD end) override;
    void Chord(const LxRectD& box, LxPointD start, LxPointD end) override;
    void DrawText(const LxRectD& rect, const std::wstring& text) override;
    void DrawImage(double left, double top, double right, double bottom, const IDGImage& image) override;

    void SetPenColor(unsigned color) override { pen_color_ = color; }
    int SetPenStyle(int style) override;
    int SetPenWidth(double width) override;
    void SetBrushColor(unsigned color) override { brush_color_ = color; }
    int SetBrushStyle(int style, int hatch) override;
    void SetTextColor(unsigned color) override { text_color_ = color; }
    void SetFontStyle(int weight, bool italic, bool underline, bool strike_out) override;
    double SetFontHeight(double height) override;
    void SetFontFace(const std::wstring& face) override;
    double SetFontAngle(double degrees) override;
    unsigned SetTextAlign(unsigned flags) override;
    int SetCharSet(int charset) override;
    // A fixed scale, independent of unit_ and of the device's dpi: one inch, 25.4 mm, is 2540 of
    // these units.
    int UnitsPerMillimetre() const override { return 100; }
    unsigned BkColor() const override { return bk_color_; }
    void SetBkColor(unsigned color) override { bk_color_ = color; }
    int SetBkMode(int mode) override;

    void ClipRect(const LxRectD& rect) override;
    void ClipPolyPolygon(const std::vector<LxPointD>& points, const std::vector<int>& counts) override;
    void EndClip() override;
    bool ClipBox(LxRectD& box) const override;
    int SetRasterOperation(int operation) override;

    QPainter* Painter() const override { return painter_; }
    double DeviceDpi() const override { return dpi_; }

    // Units per inch of a report unit on this device.
    double UnitsPerInch(int unit) const;

    // Refers to the member itself, so the result follows later changes of the face and is valid
    // only as long as the context lives.
    const std::wstring& FontFace() const { return font_face_; }

private:
    void select_pen_and_brush(bool filled);
    // Pie, Arc and Chord take the same box, start and end, so the shape can be passed as a value
    // to one helper.
    enum class ellipse_part { pie, arc, chord };
    void draw_ellipse_part(ellipse_part part, const LxRectD& box, LxPointD start, LxPointD end);

    // Null on a fresh context, and Painter() returns it unchecked, so callers have to allow for
    // null.
    QPainter* painter_ = nullptr;
    double dpi_ = 96;
    int clip_depth_ = 0;

    // The width is held as a whole number although SetPenWidth takes a double, so a fraction
    // cannot be kept here.
    int pen_style_ = 0, pen_width_ = 1;
    unsigned pen_color_ = 0;
    int brush_style_ = 0, brush_hatch_ = 0;
    // White whichever way the colour bytes are ordered, since all three are equal.
    unsigned brush_color_ = 0xFFFFFF;
    double font_height_ = 12;
    int font_weight_ = 0;
    bool italic_ = false, underline_ = false, strike_out_ = false;
    std::wstring font_face_ = L"Arial";
    double font_angle_ = 0;
    int charset_ = 0;
    unsigned text_color_ = 0, bk_color_ = 0xFFFFFF;
    int bk_mode_ = 1;
    unsigned text_align_ = 0;
    int raster_operation_ = 13;

    int unit_ = 1;
    double zoom_ = 1;
    int zoom_mode_ = 4;
    double page_width_ = 595, page_height_ = 841;
    int scroll_x_ = 0, scroll_y_ = 0;
    int client_left_ = 0, client_top_ = 0, client_right_ = 800, client_bottom_ = 600;
};

// The screen device of windows, printers and pictures: owns its device context.
class CTModeDevice : public IGeoScreen {
public:
    CTModeDevice();
    ~CTModeDevice() override;

    // Attaches the painter (resetting the drawing state); EndDrawing detaches it.
    void BeginDrawing(QPainter* painter, double dpi);
    void EndDrawing();

    IDeviceContext& DeviceContext() override { return *context_; }
    // The same object as DeviceContext() under its concrete type, needed to reach Attach, Detach,
    // UnitsPerInch and FontFace, which do not override anything in the interface.
    CGDIDeviceContext& Context() { return *context_; }
    LxRectD ClientRect() const override { return client_; }
    // Changes this object's rectangle only; the context has client edges of its own, which this
    // call does not touch.
    void SetClientRect(const LxRectD& rect) { client_ = rect; }

private:
    // Both accessors dereference this without a test, so it must be set from construction on. The
    // context dies with the device, and references to it must not be kept longer.
    std::unique_ptr<CGDIDeviceContext> context_;
    LxRectD client_{0, 0, 800, 600};
};
