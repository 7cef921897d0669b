#pragma once
// How a symbol looks on a QPainter: pens, brushes, marker shapes and fonts
// worked out once per symbol and drawing. Only the drawing sources include
// this header.
#include <unordered_map>

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>

#include "platform/carto/isymbol.h"

namespace carto {

struct SymbolStyle {
    enum class Kind { none, marker, line, fill, text };
    enum class Marker { circle, square, cross, x, diamond, arrow, character };

    Kind kind = Kind::none;
    QPen pen = QPen(Qt::NoPen);
    QBrush brush = QBrush(Qt::NoBrush);
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;

    Marker marker = Marker::circle;
    double marker_size = 0;  // pixels
    double marker_width = 0;  // arrows: pixels across
    double angle = 0;  // degrees counter-clockwise
    double offset_x = 0;  // pixels, right
    double offset_y = 0;  // pixels, up
    QString character;

    QFont font;
    QColor text_color;
    esriTextHorizontalAlignment horizontal = esriTHACenter;
    esriTextVerticalAlignment vertical = esriTVACenter;
    QString text;
};

QColor qt_color(IColor* color);
SymbolStyle style_of(ISymbol* symbol, double pixels_per_point);

// The styles of the symbols met during one drawing. Holding the symbol
// keeps its address from being reused by another.
class SymbolStyles {
public:
    explicit SymbolStyles(double pixels_per_point) : pixels_per_point_(pixels_per_point) {}
    const SymbolStyle& of(ISymbol* symbol);
    // Reads the symbol again at its next use: it may have been changed
    // since (an arrow turned for each mark).
    void forget(ISymbol* symbol) { styles_.erase(symbol); }
    double pixels_per_point() const { return pixels_per_point_; }

private:
    struct Entry {
        ISymbolPtr symbol;
        SymbolStyle style;
    };
    double pixels_per_point_;
    std::unordered_map<ISymbol*, Entry> styles_;
};

// A style drawing the shape in one colour over what it marks (selections).
SymbolStyle highlight_style(const QColor& color, double pixels_per_point);

}  // namespace carto
