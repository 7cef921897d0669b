// The map surrounds of a report: north arrow, legend, scale bar and scale
// text, drawn from the focus map and the scale of the last map frame drawn.
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/layer_walk.h"
#include "platform/carto/draw/shape_painter.h"
#include "platform/carto/draw/symbol_style.h"
#include "platform/com/com_error.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_error_box.h"
#include "report/lx_tables.h"
#include "report/map_frame_drawing.h"
#include "report/map_frame_geometry.h"

namespace {

constexpr double metres_per_inch = 0.0254;

// Sizes are in pixels because the surrounds are painted without a transform. The size is cut to a
// whole number and kept at 1 or more, as Qt accepts no pixel size of zero.
QFont surround_font(double pixels, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(pixels)));
    font.setBold(bold);
    // no ligatures, as for the report's own texts
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The letter N above the arrow; the room left for the arrow below it.
QRectF north_letter(QPainter& painter, const QRectF& r)
{
    // The letter takes the top 30 percent. In a frame 100 high it gets 30, with a font of 27
    // pixels, and the arrow keeps the lower 70.
    const double letter = r.height() * 0.3;
    painter.setFont(surround_font(letter * 0.9, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(r.left(), r.top(), r.width(), letter), Qt::AlignCenter, QStringLiteral("N"));
    return QRectF(r.left(), r.top() + letter, r.width(), r.height() - letter);
}

// Marker 0: a broad arrow, its left half dark.
void draw_split_arrow(QPainter& painter, const QRectF& r)
{
    const QRectF room = north_letter(painter, r);
    const double top = room.top(), height = room.height();
    // The smaller of the two limits applies, so the arrow stays slim in a wide frame and inside a
    // narrow one. In a 100 by 100 frame this is min(30, 21) = 21.
    const double half = std::min(r.width() * 0.3, height * 0.3);
    const double cx = r.center().x();
    // The notch lies at three quarters of the arrow's height, above the two base corners. Both
    // halves share the edge from tip to notch.
    const QPointF tip(cx, top), notch(cx, top + height * 0.75), left(cx - half, r.bottom()),
        right(cx + half, r.bottom());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    const QPointF dark[] = {tip, notch, left};
    painter.drawPolygon(dark, 3);
    painter.setBrush(Qt::white);
    const QPointF light[] = {tip, right, notch};
    painter.drawPolygon(light, 3);
}

// Marker 1: a thin shaft with an open head.
void draw_line_arrow(QPainter& painter, const QRectF& r)
{
    const QRectF room = north_letter(painter, r);
    const double cx = r.center().x();
    const double head = std::min(r.width() * 0.25, room.height() * 0.25);
    // The line width grows with the arrow, 4 percent of its height, but never falls below one
    // pixel.
    painter.setPen(QPen(Qt::black, std::max(1.0, room.height() * 0.04), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(cx, room.top()), QPointF(cx, room.bottom()));
    const QPointF head_line[] = {{cx - head, room.top() + head}, {cx, room.top()}, {cx + head, room.top() + head}};
    painter.drawPolyline(head_line, 3);
}

// Marker 2: a four-pointed star whose north point is dark.
void draw_compass_star(QPainter& painter, const QRectF& r)
{
    const QRectF room = north_letter(painter, r);
    const QPointF c = room.center();
    // Half the shorter side lets all four points fit. Each point is a quadrilateral from its tip
    // over two waist corners to the centre, so neighbours share an edge.
    const double arm = std::min(room.width(), room.height()) / 2, waist = arm * 0.22;
    painter.setPen(QPen(Qt::black, 1));
    const QPointF north[] = {{c.x(), c.y() - arm}, {c.x() + waist, c.y() - waist}, c, {c.x() - waist, c.y() - waist}};
    const QPointF east[] = {{c.x() + arm, c.y()}, {c.x() + waist, c.y() + waist}, c, {c.x() + waist, c.y() - waist}};
    const QPointF south[] = {{c.x(), c.y() + arm}, {c.x() - waist, c.y() + waist}, c, {c.x() + waist, c.y() + waist}};
    const QPointF west[] = {{c.x() - arm, c.y()}, {c.x() - waist, c.y() - waist}, c, {c.x() - waist, c.y() + waist}};
    painter.setBrush(Qt::white);
    painter.drawPolygon(east, 4);
    painter.drawPolygon(south, 4);
    painter.drawPolygon(west, 4);
    // The north point comes last so that its shared edges lie over those of its neighbours.
    painter.setBrush(Qt::black);
    painter.drawPolygon(north, 4);
}

void draw_north_arrow(QPainter& painter, const QRectF& r, int marker)
{
    switch (marker) {
    case 1: draw_line_arrow(painter, r); break;
    case 2: draw_compass_star(painter, r); break;
    // An unknown marker number falls back to the split arrow.
    default: draw_split_arrow(painter, r); break;
    }
}

// Draws a legend sample in the form that suits the symbol: a filled rectangle, a horizontal line
// through the middle, or a marker at the centre. Another kind of style draws nothing. The
// painter's state is saved so that the symbol's pen and brush do not affect later drawing.
void draw_patch(QPainter& painter, const QRectF& patch, ISymbol* symbol, double pixels_per_point)
{
    const carto::SymbolStyle style = carto::style_of(symbol, pixels_per_point);
    painter.save();
    painter.setPen(style.pen);
    painter.setBrush(style.brush);
    switch (style.kind) {
    case carto::SymbolStyle::Kind::fill: painter.drawRect(patch); break;
    case carto::SymbolStyle::Kind::line:
        painter.drawLine(QPointF(patch.left(), patch.center().y()), QPointF(patch.right(), patch.center().y()));
        break;
    case carto::SymbolStyle::Kind::marker: carto::paint_marker(painter, patch.center(), style); break;
    default: break;
    }
    painter.restore();
}

// Lists visible feature layers from top to bottom. Here pt is the number of pixels in one point,
// and y is the top of the current row; both lambdas read y by reference, so it must be advanced
// after a row's patch and text are drawn, not between them.
void draw_legend(QPainter& painter, const QRectF& r, IMap& map, double pt)
{
    const double line = 12 * pt;
    double y = r.top();
    painter.setPen(Qt::black);
    painter.setFont(surround_font(10 * pt, true));
    painter.drawText(QRectF(r.left(), y, r.width(), line), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Legend"));
    y += line * 1.2;
    const QFont entry_font = surround_font(8 * pt);
    const QRectF patch_size(0, 0, 16 * pt, 9 * pt);
    auto text_at = [&](double x, const std::wstring& text, bool bold) {
        painter.setPen(Qt::black);
        painter.setFont(bold ? surround_font(8 * pt, true) : entry_font);
        painter.drawText(QRectF(x, y, r.right() - x, line), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdWString(text));
    };
    std::vector<ILayerPtr> top;
    for (long i = 0; i < map.LayerCount(); ++i)
        top.push_back(map.Layer(i));
    for (const auto& layer : carto::layers_in_order(top, true)) {
        // The height is tested only between layers. The classes of a long layer may run past the
        // bottom, where the clip set by draw_map_surround cuts them off.
        if (y >= r.bottom())
            break;
        IGeoFeatureLayerPtr feature_layer(layer);
        if (!layer->Visible() || !feature_layer)
            continue;
        // The pointer is null when the renderer offers no legend information; the class list then
        // stays empty and only the layer's name is shown.
        ILegendInfoPtr info(feature_layer->Renderer());
        std::vector<ILegendClassPtr> classes;
        for (long g = 0; info && g < info->LegendGroupCount(); ++g)
            if (ILegendGroupPtr group = info->LegendGroup(g))
                for (long c = 0; c < group->ClassCount(); ++c)
                    classes.push_back(group->Class(c));
        // Texts start 22 points from the left edge: 16 for the patch and 6 for the gap.
        const double text_x = r.left() + patch_size.width() + 6 * pt;
        auto patch_at = [&](ISymbol* symbol) {
            // Centres the patch in its row; 9 points of patch in 12 points of row leave 1.5 above
            // and below.
            draw_patch(painter, patch_size.translated(r.left(), y + (line - patch_size.height()) / 2), symbol, pt);
        };
        // A single class needs no heading: the layer's name stands beside the patch, and the class
        // label is not shown.
        if (classes.size() == 1) {
            patch_at(classes[0]->Symbol());
            text_at(text_x, layer->Name(), false);
            y += line;
            continue;
        }
        text_at(r.left(), layer->Name(), true);
        y += line;
        for (const auto& legend_class : classes) {
            patch_at(legend_class->Symbol());
            text_at(text_x, legend_class->Label(), false);
            y += line;
        }
    }
}

// The esriUnits code the scale bar measures in.
int scale_bar_unit(IMap& map)
{
    // The map's distance unit is preferred to its map unit. Codes outside 1 to 12, and code 11,
    // are passed over, so the function always returns a code that this test accepts.
    for (int code : {static_cast<int>(map.DistanceUnits()), static_cast<int>(map.MapUnits())})
        if (code > 0 && code <= 12 && code != 11)
            return code;
    return 9;  // metres
}

QString number_text(double value)
{
    // Up to 12 significant digits without trailing zeros, so half of 5 reads 2.5 and 1000 stays
    // 1000.
    return QString::number(value, 'g', 12);
}

void draw_scale_bar(QPainter& painter, const QRectF& r, IMap& map, double scale, double dpi, double pt)
{
    // A scale of 0, as paper_scale returns for unusable paper, gives no bar; it would be a divisor
    // below.
    if (!(scale > 0))
        return;
    const int unit = scale_bar_unit(map);
    const double unit_m = meters_per_unit(unit);
    const QString unit_label = QString::fromStdWString(unit_name(unit));
    const QFont font = surround_font(8 * pt);
    const QFontMetricsF metrics(font);
    // Room for the bar once the unit label, a space and 4 points are taken off. A frame too narrow
    // for them gives a negative value, which round_length_below turns into 0, and nothing is
    // drawn.
    const double room = r.width() - metrics.horizontalAdvance(QStringLiteral(" ") + unit_label) - 4 * pt;
    // Converts a length on the ground to metres on paper, then to inches and pixels. 1000 m at
    // 1:10000 is 0.1 m on paper, about 378 pixels at 96 dpi.
    auto pixels_of = [&](double length) { return length * unit_m / scale / metres_per_inch * dpi; };
    // The inverse of pixels_of, applied to the room and rounded down to a round length, so the bar
    // never exceeds the room.
    const double length = lx::round_length_below(room / dpi * metres_per_inch * scale / unit_m);
    if (!(length > 0))
        return;
    const double bar = pixels_of(length);
    const double left = r.left() + 2 * pt, height = std::min(r.height() * 0.3, 6 * pt), top = r.top() + 2 * pt;
    painter.setPen(QPen(Qt::black, std::max(1.0, 0.5 * pt)));
    // Four equal segments, alternately black and white, starting with black.
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(i % 2 == 0 ? Qt::black : Qt::white);
        painter.drawRect(QRectF(left + bar * i / 4, top, bar / 4, height));
    }
    painter.setFont(font);
    const double text_top = top + height + 1 * pt;
    // Labels at the start, middle and end, each centred under its place on the bar.
    for (double at : {0.0, 0.5, 1.0}) {
        const QString text = number_text(length * at);
        const double w = metrics.horizontalAdvance(text);
        // Drawing at a point places the text's baseline there, so the ascent is added to bring its
        // top to text_top.
        painter.drawText(QPointF(left + bar * at - w / 2, text_top + metrics.ascent()), text);
    }
    painter.drawText(
        QPointF(left + bar + metrics.horizontalAdvance(number_text(length)) / 2 + 3 * pt, text_top + metrics.ascent()),
        unit_label);
}

void draw_scale_text(QPainter& painter, const QRectF& r, const std::wstring& text, double pt)
{
    painter.setPen(Qt::black);
    // Ten points, but at most 80 percent of the frame's height: at 4 pixels per point in a frame
    // 30 high this is min(40, 24) = 24.
    painter.setFont(surround_font(std::min(10 * pt, r.height() * 0.8)));
    painter.drawText(r, Qt::AlignCenter, QString::fromStdWString(text));
}

}  // namespace

void draw_map_surround(CArcDataSourceManager& manager, int kind, IGeoScreen& screen, const LxRectD& frame, int marker)
{
    const wchar_t* name = lx::table_name(lx::surround_kind_table, kind);
    IMxDocumentPtr document = manager.MapDocument();
    IMapPtr map = document ? document->FocusMap() : nullptr;
    // Checked before the kind, so without a map even an unknown kind gets a placeholder, though
    // with an empty text.
    if (!map) {
        draw_map_placeholder(screen, frame, name ? name : L"");
        return;
    }
    // Stops kinds missing from the table here, because the default case of the switch below would
    // draw them as scale text.
    if (!name) {
        lx::show_message(L"Unknown Error", L"");
        return;
    }
    const frame_on_device device = device_frame(screen, frame);
    if (!device.painter || !(device.dpi > 0) || device.rect.isEmpty())
        return;
    QPainter& painter = *device.painter;
    painter.save();
    try {
        // The device rectangle is in pixels already, so the report's transform has to be removed
        // before clipping and drawing.
        painter.resetTransform();
        painter.setClipRect(device.rect, Qt::IntersectClip);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Pixels per point, the measure for the text and spacing below: 288 dpi gives 4.
        const double pt = device.dpi / 72;
        switch (kind) {
        case 0: draw_north_arrow(painter, device.rect, marker); break;
        case 1: draw_legend(painter, device.rect, *map, pt); break;
        case 2: draw_scale_bar(painter, device.rect, *map, manager.SurroundScale(), device.dpi, pt); break;
        default: draw_scale_text(painter, device.rect, manager.ScaleText(), pt); break;
        }
    } catch (const _com_error& error) {
        lx::show_message(L"Error:\n " + error.ErrorMessage(), L"");
    } catch (...) {
        lx::show_message(L"Unknown Error", L"");
    }
    // Reached after an error too, since both handlers end normally; a return added inside the try
    // block would skip it.
    painter.restore();
}
