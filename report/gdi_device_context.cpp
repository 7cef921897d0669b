/*
 * Draws report pages through a QPainter while keeping the settings and integer habits of a Windows
 * GDI device context. Attach takes a painter and restores the default pen, brush and font, the
 * setters only store values, and the shape calls turn these into a pen and brush when they draw.
 * ApplyMapping installs the transform from page units to pixels, worked out from page size, client
 * size, zoom mode and scroll position. Clips are kept on the painter's save stack, so each one
 * needs its EndClip, and Detach closes those still open.
 */
#include "report/gdi_device_context.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "report/dg_image.h"
#include "report/raster_operations.h"

namespace {

// A COLORREF has red in its lowest byte, then green, then blue: 0x0000FF is pure red.
QColor color_of(unsigned colorref)
{
    return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

// The 8 x 8 pattern brushes 1 to 45: one byte per row from the top, bit 7 leftmost.
const unsigned char hatch_patterns[45][8] = {
    {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77}, {0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55},
    {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44}, {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11},
    {0x40, 0x00, 0x04, 0x00, 0x40, 0x00, 0x04, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00},
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
    {0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}, {0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30},
    {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
    {0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11, 0x88}, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x88, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC}, {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99}, {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},
    {0x00, 0x18, 0x24, 0x42, 0x42, 0x24, 0x18, 0x00}, {0xD8, 0xC6, 0x06, 0x60, 0x6C, 0x8D, 0x81, 0x18},
    {0x10, 0x80, 0x04, 0x20, 0x02, 0x40, 0x08, 0x01}, {0x40, 0xFF, 0x04, 0x04, 0x04, 0xFF, 0x40, 0x40},
    {0x44, 0x88, 0x00, 0x00, 0x22, 0x11, 0x00, 0x00}, {0x22, 0x14, 0x08, 0x08, 0x08, 0x14, 0x22, 0xC9},
    {0xA3, 0xC7, 0x8B, 0x11, 0xB8, 0x7C, 0x3A, 0x11}, {0x02, 0xAA, 0x50, 0x20, 0x20, 0xAA, 0x05, 0x02},
    {0x44, 0x44, 0x44, 0x82, 0x01, 0x10, 0x28, 0x44}, {0xFD, 0x85, 0x85, 0x85, 0x85, 0xFD, 0x00, 0xFD},
    {0x00, 0x55, 0x00, 0x40, 0x00, 0x44, 0x00, 0x40}, {0x02, 0x04, 0x0E, 0x11, 0xE0, 0x40, 0x80, 0x01},
    {0x00, 0x44, 0xA0, 0x11, 0x0A, 0x44, 0x00, 0x55}, {0x00, 0x20, 0x50, 0x00, 0x00, 0x02, 0x05, 0x00},
    {0x08, 0x18, 0x24, 0x42, 0x81, 0x60, 0x10, 0x08}, {0xF1, 0x40, 0x40, 0xA0, 0x1F, 0x04, 0x04, 0x0A},
    {0x40, 0x80, 0x01, 0xA2, 0x55, 0xFF, 0x10, 0x20}, {0x7C, 0xBB, 0xC4, 0xC7, 0xC7, 0xBB, 0x4C, 0x7C},
    {0x10, 0x28, 0x54, 0xAA, 0x54, 0x28, 0x10, 0x00}};

// These are GDI's own numbers, because styles reach this class as plain integers.
constexpr int BS_SOLID = 0, BS_NULL = 1, BS_PATTERN = 3;
constexpr int R2_COPYPEN = 13;

// Report units become whole units, cut towards zero, as the platform's
// integer points.
QPointF whole(const LxPointD& point)
{
    // Truncation works towards zero on both sides: 10.9 becomes 10 and -10.9 becomes -10, where
    // rounding down would give -11.
    return QPointF(std::trunc(point.x), std::trunc(point.y));
}

// The polygons of a poly-polygon as one path filled by the winding rule;
// empty when the counts do not lay out the points (a polygon of fewer than
// two points, or more points than given).
QPainterPath poly_polygon_path(const std::vector<LxPointD>& points, const std::vector<int>& counts)
{
    QPainterPath path;
    // By the winding rule, overlapping polygons that run in the same direction are filled
    // throughout; a hole needs the opposite direction.
    path.setFillRule(Qt::WindingFill);
    std::size_t next = 0;
    for (const int count : counts) {
        // next never exceeds the number of points, so the subtraction cannot wrap. With 5 points
        // and counts 3 and 3, the second asks for 3 where 2 are left, and the whole path is given
        // up.
        if (count < 2 || static_cast<std::size_t>(count) > points.size() - next)
            return QPainterPath();
        QPolygonF polygon;
        for (std::size_t i = next; i < next + static_cast<std::size_t>(count); ++i)
            polygon << whole(points[i]);
        path.addPolygon(polygon);
        path.closeSubpath();
        next += static_cast<std::size_t>(count);
    }
    return path;
}

}  // namespace

CGDIDeviceContext::CGDIDeviceContext() = default;
CGDIDeviceContext::~CGDIDeviceContext() = default;

// Keeps the pointer only, so the painter must live until Detach. Page size, client size, zoom and
// scroll position are not touched and carry over from one drawing to the next.
void CGDIDeviceContext::Attach(QPainter* painter, double dpi)
{
    painter_ = painter;
    // The resolution scales the page in DocumentSize and ApplyMapping, so zero or less is replaced
    // by 96.
    dpi_ = dpi > 0 ? dpi : 96;
    clip_depth_ = 0;
    pen_style_ = 0;
    pen_width_ = 1;
    pen_color_ = 0;
    brush_style_ = BS_SOLID;
    brush_color_ = 0xFFFFFF;
    brush_hatch_ = 0;
    font_height_ = 12;
    font_weight_ = 0;
    italic_ = underline_ = strike_out_ = false;
    font_face_ = L"Arial";
    font_angle_ = 0;
    text_color_ = 0;
    bk_color_ = 0xFFFFFF;
    bk_mode_ = 1;
    raster_operation_ = R2_COPYPEN;
}

void CGDIDeviceContext::Detach()
{
    // Must run while painter_ is still set, since EndClip does nothing without it.
    while (clip_depth_ > 0)
        EndClip();
    painter_ = nullptr;
}

void CGDIDeviceContext::SetDeviceSize(int cx, int cy)
{
    client_left_ = client_top_ = 0;
    client_right_ = cx;
    client_bottom_ = cy;
}

// How many units of the report make an inch, such as 25.4 for millimetres. An unlisted unit counts
// as device pixels, which makes the scale at zoom 1 exactly 1.
double CGDIDeviceContext::UnitsPerInch(int unit) const
{
    switch (unit) {
    case 1: return 72;
    case 2: return 75;
    case 3: return 300;
    case 4: return 1;
    case 5: return 25.4;
    default: return dpi_;
    }
}

// The 8 extra pixels are the margin of 4 on either side that ApplyMapping leaves. At zoom 1 and 96
// dpi a page 210 mm wide gives 96 * 210 / 25.4 = 793.7, cut to 793, plus 8 = 801.
void CGDIDeviceContext::DocumentSize(int& cx, int& cy) const
{
    const int cw = client_right_ - client_left_, ch = client_bottom_ - client_top_;
    const double upi = UnitsPerInch(unit_);
    if (zoom_mode_ == 0) {
        cx = static_cast<int>(dpi_ * zoom_ * page_width_ / upi) + 8;
        cy = static_cast<int>(dpi_ * zoom_ * page_height_ / upi) + 8;
    } else if (zoom_mode_ == 2 && page_height_ > 0) {
        // The page fills the client width, and the height follows its proportions: a client of 800
        // and a page of 200 by 400 give a height of 1600.
        cx = cw;
        cy = static_cast<int>(cw / (page_width_ / page_height_));
    } else {
        cx = cw;
        cy = ch;
    }
}

void CGDIDeviceContext::SetScrollPosition(int x, int y)
{
    scroll_x_ = x;
    scroll_y_ = y;
}

void CGDIDeviceContext::ScrollPosition(int& x, int& y) const
{
    x = scroll_x_;
    y = scroll_y_;
}

void CGDIDeviceContext::SetPageSize(double width, double height)
{
    page_width_ = width;
    page_height_ = height;
}

void CGDIDeviceContext::SetZoom(double factor, int mode)
{
    zoom_ = factor;
    zoom_mode_ = mode;
    // The old offset belonged to the old scale, so the view returns to the top left. A scroll
    // position to be kept must be set after the zoom.
    scroll_x_ = scroll_y_ = 0;
}

// Works like GDI's window and viewport: a page extent wx, wy is stretched onto a pixel extent vx,
// vy and moved by ox, oy. Extents are cut to whole numbers on the way, as GDI keeps them as
// integers.
void CGDIDeviceContext::ApplyMapping()
{
    if (!painter_)
        return;
    const double W = std::trunc(page_width_), H = std::trunc(page_height_);
    const double cw = client_right_ - client_left_, ch = client_bottom_ - client_top_;
    const double upi = UnitsPerInch(unit_);
    double wx = W, wy = H, vx = 1, vy = 1, ox = 0, oy = 0;
    switch (zoom_mode_) {
    case 0:
        // At zoom 1, 96 dpi and 72 units to the inch, a page 720 wide gets 960 pixels, a scale of
        // 4/3. The offset of 4 is the margin, less what has been scrolled away.
        vx = std::trunc(zoom_ * dpi_ * W / upi);
        vy = std::trunc(zoom_ * dpi_ * H / upi);
        ox = 4 - scroll_x_;
        oy = 4 - scroll_y_;
        break;
    case 1:
    case 3: {
        // True when the width of the client limits the scale. The page extent is then enlarged in
        // the other direction, so that both axes keep practically the same scale and the page can
        // be centred there.
        const bool narrower = std::trunc(H * cw / ch) <= W;
        if (narrower) {
            wx = W;
            wy = std::trunc(W / (cw / ch));
            ox = 4;
            oy = std::trunc((ch - std::trunc(cw * H / W)) * 0.5);
        } else {
            // A page of 600 by 800 in a client of 808 by 608 gives wx = 1063 and wy = 800 on 800
            // by 600 pixels, about 0.75 on both axes. The page is then 456 pixels wide by the
            // client height, and (808 - 456) / 2 = 176 centres it.
            wx = std::trunc(H * cw / ch);
            wy = H;
            ox = std::trunc((cw - std::trunc(ch * W / H)) * 0.5);
            oy = 4;
        }
        vx = client_right_ - 8 - client_left_;
        vy = client_bottom_ - 8 - client_top_;
        break;
    }
    case 2:
        vx = client_right_ - 8 - client_left_;
        // The height comes from the page's proportions, not from the client, so the page may run
        // below the window and is reached by scrolling.
        vy = std::trunc(cw * H / W) - 8 - client_top_;
        ox = 4 - scroll_x_;
        oy = 4 - scroll_y_;
        break;
    // Page units are taken as pixels here, so only the scroll offset is applied.
    case 5: painter_->setTransform(QTransform::fromTranslate(-scroll_x_, -scroll_y_)); return;
    default: {  // 4: fit, one scale for both axes
        vx = client_right_ - client_left_;
        vy = client_bottom_ - client_top_;
        // The smaller ratio makes the whole page fit. The lower limit of 1 keeps a page without a
        // size from dividing by zero.
        const double s = std::min(vx / std::max(W, 1.0), vy / std::max(H, 1.0));
        painter_->setTransform(QTransform(s, 0, 0, s, -scroll_x_, -scroll_y_));
        return;
    }
    }
    // An extent of zero has no scale; the painter then keeps the transform it had.
    if (wx == 0 || wy == 0)
        return;
    painter_->setTransform(QTransform(vx / wx, 0, 0, vy / wy, ox, oy));
}

// Back to one unit per pixel, with the scroll offset still applied.
void CGDIDeviceContext::ResetMapping()
{
    if (painter_)
        painter_->setTransform(QTransform::fromTranslate(-scroll_x_, -scroll_y_));
}

void CGDIDeviceContext::DrawPaper()
{
    if (!painter_)
        return;
    // Mapping, pen and brush are changed for the sheet only. After the restore the painter has its
    // former transform again, so the page content needs its own ApplyMapping.
    painter_->save();
    ApplyMapping();
    // A raster operation left by an earlier shape would otherwise blend the sheet with what is
    // beneath it.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A pen of width 0 stays one pixel wide at every zoom.
    painter_->setPen(QPen(Qt::black, 0));
    painter_->setBrush(Qt::white);
    painter_->drawRect(QRectF(0, 0, page_width_, page_height_));
    painter_->restore();
}

// Rebuilds the painter's pen, brush and composition mode from the stored settings. Each shape
// calls it just before drawing, which is why a setter takes effect with the next shape.
void CGDIDeviceContext::select_pen_and_brush(bool filled)
{
    QPen pen;
    switch (pen_style_) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    pen.setColor(color_of(pen_color_));
    pen.setWidthF(pen_width_ <= 0 ? 0 : pen_width_);  // width 0 is one device pixel
    // Keeps the corners of frames pointed; Qt's default join would bevel them.
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
    // The mode stays on the painter after the shape, so drawing that must not be affected sets its
    // own, as DrawText and DrawPaper do.
    painter_->setCompositionMode(lx::pen_composition(raster_operation_));
    if (!filled || brush_style_ == BS_NULL) {
        painter_->setBrush(Qt::NoBrush);
        return;
    }
    // The range test protects the table: hatches 1 to 45 use entries 0 to 44, and any other number
    // falls through to the plain brush colour.
    if (brush_style_ == BS_PATTERN && brush_hatch_ >= 1 && brush_hatch_ <= 45) {
        QImage pattern(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The mask moves from bit 7 at x = 0 to bit 0 at x = 7. As with GDI's monochrome
                // patterns, a set bit takes the background colour and a clear one the text colour.
                const bool bit = hatch_patterns[brush_hatch_ - 1][y] & (0x80 >> x);
                pattern.setPixelColor(x, y, color_of(bit ? bk_color_ : text_color_));
            }
        QBrush brush(pattern);
        painter_->setBrush(brush);
        return;
    }
    painter_->setBrush(color_of(brush_color_));
}

void CGDIDeviceContext::Polygon(const std::vector<LxPointD>& points)
{
    if (!painter_ || points.empty())
        return;
    select_pen_and_brush(true);
    QPolygonF polygon;
    for (const auto& p : points)
        polygon << whole(p);
    painter_->drawPolygon(polygon, Qt::WindingFill);
}

void CGDIDeviceContext::PolyPolygon(const std::vector<LxPointD>& points, const std::vector<int>& counts)
{
    if (!painter_)
        return;
    const QPainterPath path = poly_polygon_path(points, counts);
    // Counts that do not match the points draw nothing, and the painter's pen and brush stay as
    // they were.
    if (path.isEmpty())
        return;
    select_pen_and_brush(true);
    painter_->drawPath(path);
}

void CGDIDeviceContext::Polyline(const std::vector<LxPointD>& points)
{
    if (!painter_ || points.empty())
        return;
    // An open line has no inside, so the brush is switched off.
    select_pen_and_brush(false);
    QPolygonF line;
    for (const auto& p : points)
        line << whole(p);
    painter_->drawPolyline(line);
}

// Shared by Pie, Arc and Chord. Start and end need not lie on the ellipse, as only their direction
// from the centre counts, and the curve runs counter-clockwise from one to the other.
void CGDIDeviceContext::draw_ellipse_part(ellipse_part part, const LxRectD& box, LxPointD start, LxPointD end)
{
    if (!painter_)
        return;
    // Normalising accepts a box whose corners are given in reverse order.
    const QRectF ellipse = QRectF(whole({box.left, box.top}), whole({box.right, box.bottom})).normalized();
    // The angles below are divided by width and height, so a flat box must stop here.
    if (ellipse.isEmpty())
        return;
    // The painter's angles are those of a circle stretched to the ellipse:
    // a radial line is taken at its point on the ellipse.
    const QPointF centre = ellipse.center();
    // The minus turns the downward y axis into Qt's upward angles. In a 200 by 100 ellipse around
    // the origin, the point (100, -50) gives atan2(0.5, 0.5) = 45 degrees, not the 26.6 of its
    // plain direction.
    const auto angle_of = [&](LxPointD through) {
        const QPointF point = whole(through);
        return qRadiansToDegrees(
            std::atan2(-(point.y() - centre.y()) / ellipse.height(), (point.x() - centre.x()) / ellipse.width()));
    };
    const double from = angle_of(start);
    // The difference can be negative, and fmod would keep the sign; 720 lifts it above zero first.
    // From 170 to -170 degrees gives -340 + 720 = 380, so a span of 20.
    double span = std::fmod(angle_of(end) - from + 720.0, 360.0);
    // Start and end in the same direction mean the whole ellipse, as in GDI.
    if (span == 0)
        span = 360;
    QPainterPath path;
    if (part == ellipse_part::pie) {
        path.moveTo(centre);
        // Starting from the centre, arcTo adds the first radius by itself, and closing the path
        // adds the second.
        path.arcTo(ellipse, from, span);
        path.closeSubpath();
    } else {
        // Moves onto the curve first; otherwise arcTo would draw a line from the path's origin to
        // it.
        path.arcMoveTo(ellipse, from);
        path.arcTo(ellipse, from, span);
        if (part == ellipse_part::chord)
            path.closeSubpath();
    }
    select_pen_and_brush(part != ellipse_part::arc);
    painter_->drawPath(path);
}

void CGDIDeviceContext::Pie(const LxRectD& box, LxPointD start, LxPointD end)
{
    draw_ellipse_part(ellipse_part::pie, box, start, end);
}

void CGDIDeviceContext::Arc(const LxRectD& box, LxPointD start, LxPointD end)
{
    draw_ellipse_part(ellipse_part::arc, box, start, end);
}

void CGDIDeviceContext::Chord(const LxRectD& box, LxPointD start, LxPointD end)
{
    draw_ellipse_part(ellipse_part::chord, box, start, end);
}

void CGDIDeviceContext::Ellipse(double left, double top, double right, double bottom)
{
    if (!painter_)
        return;
    select_pen_and_brush(true);
    painter_->drawEllipse(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

void CGDIDeviceContext::Rectangle(double left, double top, double right, double bottom)
{
    if (!painter_)
        return;
    select_pen_and_brush(true);
    painter_->drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

// Draws a single line, clipped to the rectangle and aligned in it. Font, clip and transform are
// changed inside save and restore, so nothing of them reaches the next call.
void CGDIDeviceContext::DrawText(const LxRectD& rect, const std::wstring& text)
{
    if (!painter_ || text.empty())
        return;
    painter_->save();
    // Font sizes are in report units; a finer scale keeps fractional heights.
    constexpr double fine = 100;
    QFont font(QString::fromStdWString(font_face_));
    // a template's height beyond any page is drawn at the largest size a page could show
    font.setPixelSize(static_cast<int>(std::clamp(std::abs(font_height_) * fine, 1.0, 1e6)));
    // Qt is told only bold or not, and weights from 600 up count as bold.
    font.setBold(font_weight_ >= 600);
    font.setItalic(italic_);
    font.setUnderline(underline_);
    font.setStrikeOut(strike_out_);
    // no ligatures: words in a PDF must stay searchable and copyable letter by letter
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter_->setFont(font);
    painter_->setPen(color_of(text_color_));
    // Raster operations are the pen's and the brush's, not the text's.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF box(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
    // Set before the rotation, so turned text is cut at the upright rectangle.
    painter_->setClipRect(box, Qt::IntersectClip);
    painter_->translate(box.topLeft());
    // Font angles run counter-clockwise and Qt's rotation clockwise, hence the minus. The text
    // turns about the top left corner of the box.
    if (font_angle_ != 0)
        painter_->rotate(-font_angle_);
    painter_->scale(1 / fine, 1 / fine);
    int flags = Qt::TextSingleLine;
    // TA_CENTER contains the bit of TA_RIGHT, so it is compared in full and tested first;
    // otherwise centred text would come out right-aligned.
    if ((text_align_ & TA_CENTER) == TA_CENTER)
        flags |= Qt::AlignHCenter;
    else if (text_align_ & TA_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // TA_BASELINE likewise contains the bit of TA_BOTTOM. It is drawn as vertically centred.
    if ((text_align_ & TA_BASELINE) == TA_BASELINE)
        flags |= Qt::AlignVCenter;
    else if (text_align_ & TA_BOTTOM)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    // The box is enlarged by the same factor that the scale above takes away: a width of 50 is
    // laid out as 5000 and appears as 50 again.
    painter_->drawText(QRectF(0, 0, box.width() * fine, box.height() * fine), flags, QString::fromStdWString(text));
    painter_->restore();
}

// Fits the full picture to the target rectangle, whatever the proportions of the two. An image
// without data is skipped.
void CGDIDeviceContext::DrawImage(double left, double top, double right, double bottom, const IDGImage& image)
{
    if (!painter_ || !image.HoldsData() || !image.Picture())
        return;
    image.StretchDraw(*painter_, QRectF(QPointF(left, top), QPointF(right, bottom)),
                      QRectF(0, 0, image.Width(), image.Height()));
}

// Like most setters here, returns the former value so that a caller can put it back.
int CGDIDeviceContext::SetPenStyle(int style)
{
    const int previous = pen_style_;
    pen_style_ = style;
    return previous;
}

int CGDIDeviceContext::SetPenWidth(double width)
{
    const int previous = pen_width_;
    // Fractions are dropped, so a width of 0.5 becomes 0, which is drawn as a line of one device
    // pixel.
    pen_width_ = static_cast<int>(width);
    return previous;
}

// Only the former style is returned; a caller that wants to restore a pattern must remember its
// hatch number.
int CGDIDeviceContext::SetBrushStyle(int style, int hatch)
{
    const int previous = brush_style_;
    brush_style_ = style;
    brush_hatch_ = hatch;
    return previous;
}

void CGDIDeviceContext::SetFontStyle(int weight, bool italic, bool underline, bool strike_out)
{
    font_weight_ = weight;
    italic_ = italic;
    underline_ = underline;
    strike_out_ = strike_out;
}

double CGDIDeviceContext::SetFontHeight(double height)
{
    const double previous = font_height_;
    font_height_ = std::trunc(height);
    return previous;
}

void CGDIDeviceContext::SetFontFace(const std::wstring& face)
{
    // GDI face names hold 31 characters and a terminator. An empty name keeps the current face.
    if (!face.empty())
        font_face_ = face.substr(0, 31);
}

double CGDIDeviceContext::SetFontAngle(double degrees)
{
    const double previous = font_angle_;
    // Kept in tenths of a degree, as GDI does: 12.37 becomes 12.3.
    font_angle_ = std::trunc(degrees * 10) / 10;
    return previous;
}

unsigned CGDIDeviceContext::SetTextAlign(unsigned flags)
{
    const unsigned previous = text_align_;
    text_align_ = flags;
    return previous;
}

int CGDIDeviceContext::SetCharSet(int charset)
{
    const int previous = charset_;
    charset_ = charset;
    return previous;
}

int CGDIDeviceContext::SetBkMode(int mode)
{
    const int previous = bk_mode_;
    bk_mode_ = mode;
    return previous;
}

// Narrows the drawing area until the matching EndClip. Intersecting means that an inner clip
// cannot reach beyond the outer one. EndClip restores the complete painter state, so a mapping set
// in between is undone with it.
void CGDIDeviceContext::ClipRect(const LxRectD& rect)
{
    if (!painter_)
        return;
    painter_->save();
    ++clip_depth_;
    painter_->setClipRect(QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)), Qt::IntersectClip);
}

void CGDIDeviceContext::ClipPolyPolygon(const std::vector<LxPointD>& points, const std::vector<int>& counts)
{
    if (!painter_)
        return;
    // Saved before the points are looked at, so that the caller's EndClip has its counterpart even
    // when they give no polygon.
    painter_->save();
    ++clip_depth_;
    // Points that lay out no polygon leave the clip as it was.
    const QPainterPath path = poly_polygon_path(points, counts);
    if (!path.isEmpty())
        painter_->setClipPath(path, Qt::IntersectClip);
}

// Gives the visible area in page units by mapping the device rectangle back through the inverse
// transform: at scale 2, a device 800 pixels wide shows 400 units. If nothing is visible the box
// is zeroed and the result is false.
bool CGDIDeviceContext::ClipBox(LxRectD& box) const
{
    box = {};
    if (!painter_ || !painter_->device())
        return false;
    const QPaintDevice& device = *painter_->device();
    QRectF bounds = painter_->transform().inverted().mapRect(QRectF(0, 0, device.width(), device.height()));
    if (painter_->hasClipping())
        bounds = bounds.intersected(painter_->clipBoundingRect());
    if (bounds.isEmpty())
        return false;
    box = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
    return true;
}

int CGDIDeviceContext::SetRasterOperation(int operation)
{
    // GDI's codes run from 1 to 16. Any other leaves the setting alone and returns 0, which cannot
    // be mistaken for a former code.
    if (operation < 1 || operation > 16)
        return 0;
    const int previous = raster_operation_;
    raster_operation_ = operation;
    return previous;
}

void CGDIDeviceContext::EndClip()
{
    // A surplus call is ignored, so that states the painter's owner saved before Attach are not
    // popped.
    if (!painter_ || clip_depth_ == 0)
        return;
    --clip_depth_;
    painter_->restore();
}

// The context is made once and reused for every drawing. Its drawing calls test for a painter, so
// they have no effect outside BeginDrawing and EndDrawing.
CTModeDevice::CTModeDevice() : context_(std::make_unique<CGDIDeviceContext>()) {}
CTModeDevice::~CTModeDevice() = default;

void CTModeDevice::BeginDrawing(QPainter* painter, double dpi)
{
    context_->Attach(painter, dpi);
}

// Must be called while the painter is still alive, because open clips are restored on it here.
void CTModeDevice::EndDrawing()
{
    context_->Detach();
}
