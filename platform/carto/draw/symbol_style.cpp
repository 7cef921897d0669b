/*
 * Turns map symbols into the pens, brushes, marker shapes and fonts a QPainter needs. style_of
 * tries a symbol's interfaces in turn, fill, line, marker, then text, and the first that answers
 * decides the kind. Pen widths, marker sizes and font sizes are scaled from points to pixels and
 * kept at one pixel or more. Symbol colours go through qt_color, where an invalid result leaves
 * the pen or brush out. SymbolStyles keeps each result under the symbol's address, so a changed
 * symbol keeps its earlier look until forget is called.
 */
#include "platform/carto/draw/symbol_style.h"

#include <algorithm>

namespace carto {

namespace {

QPainter::CompositionMode composition_of(esriRasterOpCode code)
{
    switch (code) {
    // Both XOR modes undo themselves: the same source applied twice gives the destination's bits
    // back.
    case esriROPNotXOrPen: return QPainter::RasterOp_NotSourceXorDestination;
    case esriROPXOrPen: return QPainter::RasterOp_SourceXorDestination;
    // Inverts what is on the device already; the source colour plays no part.
    case esriROPNot: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

Qt::PenStyle pen_style_of(esriSimpleLineStyle style)
{
    switch (style) {
    case esriSLSDash: return Qt::DashLine;
    case esriSLSDot: return Qt::DotLine;
    case esriSLSDashDot: return Qt::DashDotLine;
    case esriSLSDashDotDot: return Qt::DashDotDotLine;
    // line_pen tests for this value and then gives up colour and width too.
    case esriSLSNull: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle brush_style_of(esriSimpleFillStyle style)
{
    switch (style) {
    case esriSFSNull: return Qt::NoBrush;
    case esriSFSHorizontal: return Qt::HorPattern;
    case esriSFSVertical: return Qt::VerPattern;
    case esriSFSForwardDiagonal: return Qt::FDiagPattern;
    case esriSFSBackwardDiagonal: return Qt::BDiagPattern;
    case esriSFSCross: return Qt::CrossPattern;
    case esriSFSDiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// A null line, an invalid colour and the null style all end in the same empty pen, so a fill
// without an outline needs no check of its own.
QPen line_pen(ILineSymbol* line, double pixels_per_point)
{
    if (!line)
        return QPen(Qt::NoPen);
    const QColor color = qt_color(line->Color());
    Qt::PenStyle style = Qt::SolidLine;
    // Only a simple line symbol carries a dash style; other line symbols stay solid.
    if (ISimpleLineSymbolPtr simple{line})
        style = pen_style_of(simple->Style());
    if (!color.isValid() || style == Qt::NoPen)
        return QPen(Qt::NoPen);
    // A width of 0.5 points at 1.5 pixels a point gives 0.75 and is raised to 1. Round caps and
    // joins are part of what ShapePainter requires of a pen before bevels may replace its joins.
    QPen pen(color, std::max(line->Width() * pixels_per_point, 1.0), style, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

SymbolStyle marker_style(IMarkerSymbol* marker, double ppp)
{
    SymbolStyle style;
    style.kind = SymbolStyle::Kind::marker;
    style.marker_size = std::max(marker->Size() * ppp, 1.0);
    style.angle = marker->Angle();
    style.offset_x = marker->XOffset() * ppp;
    style.offset_y = marker->YOffset() * ppp;
    const QColor color = qt_color(marker->Color());
    if (color.isValid())
        style.brush = QBrush(color);
    if (ISimpleMarkerSymbolPtr simple{marker}) {
        switch (simple->Style()) {
        case esriSMSSquare: style.marker = SymbolStyle::Marker::square; break;
        case esriSMSCross: style.marker = SymbolStyle::Marker::cross; break;
        case esriSMSX: style.marker = SymbolStyle::Marker::x; break;
        case esriSMSDiamond: style.marker = SymbolStyle::Marker::diamond; break;
        default: style.marker = SymbolStyle::Marker::circle;
        }
        // These two shapes have no area to fill, so the symbol's colour moves from the brush to a
        // pen one point wide, and the outline settings are not read.
        if (style.marker == SymbolStyle::Marker::cross || style.marker == SymbolStyle::Marker::x) {
            style.pen = color.isValid() ? QPen(color, std::max(ppp, 1.0)) : QPen(Qt::NoPen);
            style.brush = QBrush(Qt::NoBrush);
        } else if (simple->Outline()) {
            const QColor outline = qt_color(simple->OutlineColor());
            if (outline.isValid())
                style.pen = QPen(outline, std::max(simple->OutlineSize() * ppp, 1.0));
        }
    } else if (IArrowMarkerSymbolPtr arrow{marker}) {
        style.marker = SymbolStyle::Marker::arrow;
        // An arrow is measured by its length and width, so the length replaces the size taken
        // above.
        style.marker_size = std::max(arrow->Length() * ppp, 1.0);
        style.marker_width = std::max(arrow->Width() * ppp, 1.0);
    } else if (ICharacterMarkerSymbolPtr character{marker}) {
        style.marker = SymbolStyle::Marker::character;
        style.character = QString(QChar(static_cast<char16_t>(character->CharacterIndex())));
        style.font = QFont(QString::fromStdWString(character->FontName()));
        style.font.setPixelSize(std::max(1, static_cast<int>(style.marker_size + 0.5)));
        style.text_color = color;
    }
    return style;
}

SymbolStyle text_style(ITextSymbol* text, double ppp)
{
    SymbolStyle style;
    style.kind = SymbolStyle::Kind::text;
    style.font = QFont(QString::fromStdWString(text->FontName()));
    // Adding 0.5 before the cast rounds to the nearest pixel: 10 points at 1.25 is 12.5 and
    // becomes 13. The floor of 1 is there because Qt takes only pixel sizes above zero.
    style.font.setPixelSize(std::max(1, static_cast<int>(text->Size() * ppp + 0.5)));
    style.font.setBold(text->Bold());
    style.font.setItalic(text->Italic());
    style.font.setUnderline(text->Underline());
    style.text_color = qt_color(text->Color());
    style.angle = text->Angle();
    style.horizontal = text->HorizontalAlignment();
    style.vertical = text->VerticalAlignment();
    style.text = QString::fromStdWString(text->Text());
    return style;
}

}  // namespace

// Transparency is passed on as Qt's alpha, so 255 is opaque, and 0 counts as no colour at all.
QColor qt_color(IColor* color)
{
    if (!color || color->NullColor() || color->Transparency() == 0)
        return {};
    // Red sits in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
    const unsigned long rgb = static_cast<unsigned long>(color->RGB());
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF), color->Transparency());
}

SymbolStyle style_of(ISymbol* symbol, double ppp)
{
    SymbolStyle style;
    if (!symbol)
        return style;
    if (IFillSymbolPtr fill{symbol}) {
        style.kind = SymbolStyle::Kind::fill;
        const QColor color = qt_color(fill->Color());
        Qt::BrushStyle brush = Qt::SolidPattern;
        if (ISimpleFillSymbolPtr simple{symbol})
            brush = brush_style_of(simple->Style());
        // Otherwise the brush stays at NoBrush, and the outline below is still set.
        if (color.isValid() && brush != Qt::NoBrush)
            style.brush = QBrush(color, brush);
        style.pen = line_pen(fill->Outline(), ppp);
    } else if (ILineSymbolPtr line{symbol}) {
        style.kind = SymbolStyle::Kind::line;
        style.pen = line_pen(line, ppp);
    } else if (IMarkerSymbolPtr marker{symbol}) {
        style = marker_style(marker, ppp);
    } else if (ITextSymbolPtr text{symbol}) {
        style = text_style(text, ppp);
    }
    // Set last, because the marker and text branches replace the whole style and would wipe it
    // out.
    style.composition = composition_of(symbol->ROP2());
    return style;
}

// The reference stays good while styles of other symbols are added, as the map does not move its
// entries; forgetting this symbol ends it.
const SymbolStyle& SymbolStyles::of(ISymbol* symbol)
{
    auto found = styles_.find(symbol);
    if (found == styles_.end())
        found = styles_.emplace(symbol, Entry{ISymbolPtr(symbol), style_of(symbol, pixels_per_point_)}).first;
    return found->second.style;
}

SymbolStyle highlight_style(const QColor& color, double ppp)
{
    SymbolStyle style;
    style.kind = SymbolStyle::Kind::fill;
    // This comes to 1.5 points: 3 pixels at a scale of 2, but at a scale of 1 the floor lifts 1.5
    // to 2.
    style.pen = QPen(color, std::max(2.0 * ppp * 0.75, 2.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    style.brush = QBrush(Qt::NoBrush);
    style.marker = SymbolStyle::Marker::circle;
    style.marker_size = std::max(8.0 * ppp, 4.0);
    return style;
}

}  // namespace carto
