#include "platform/ui/picture_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <cctype>
#include <utility>

namespace ui {
namespace {

// Light colour, dark colour. Strong accents (red, amber, the blues and
// greens of fills) read on either background and stay.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> dark_colours{{
    {"#1f2933", "#e4e7eb"},  // ink
    {"#ffffff", "#2b3138"},  // paper
    {"#bfe3c8", "#2f6b40"},  // polygon fill
    {"#9fd3ac", "#3d8552"},  // result polygon fill
    {"#d6e6f7", "#2c4a6b"},  // pale blue fill
    {"#e9f2e3", "#26352a"},  // ground
    {"#fff6d5", "#4a4330"},  // note
    {"#a7e1ff", "#1f5f80"},  // selection fill
    {"#2e8b4e", "#6fcf8f"},  // polygon outline
    {"#1d5a99", "#8fbfef"},  // blue outline
    {"#8c1f1c", "#f08a86"},  // red outline
    {"#616e7c", "#aab4bf"},  // grey outline
    {"#b7791f", "#f3c969"},  // folder outline
    {"#a0522d", "#e39a6b"},  // contour line
}};

bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool dark_palette()
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

std::string dark_picture(std::string_view svg)
{
    // One pass, so that a swapped colour is never swapped again.
    std::string out;
    out.reserve(svg.size());
    for (std::size_t i = 0; i < svg.size(); ++i) {
        if (svg[i] == '#' && i + 7 <= svg.size()) {
            const std::string_view colour = svg.substr(i, 7);
            // Exactly six digits: "#ffffffaa" or an id reference is no colour of the palette.
            bool whole = i + 7 == svg.size() || !std::isalnum(static_cast<unsigned char>(svg[i + 7]));
            for (std::size_t k = 1; k < 7; ++k)
                whole = whole && is_hex(colour[k]);
            if (whole) {
                std::string lower(colour);
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string_view replaced = colour;
                for (const auto& [light, dark] : dark_colours)
                    if (lower == light)
                        replaced = dark;
                out.append(replaced);
                i += 6;
                continue;
            }
        }
        out.push_back(svg[i]);
    }
    return out;
}

QPixmap render_picture(std::string_view svg, int size, bool dark)
{
    if (svg.empty() || size <= 0)
        return {};
    const std::string document = dark ? dark_picture(svg) : std::string(svg);
    QSvgRenderer renderer(QByteArray(document.data(), static_cast<qsizetype>(document.size())));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

QPixmap render_picture_filling(std::string_view svg, const QSize& size)
{
    if (svg.empty() || size.isEmpty())
        return {};
    QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    if (!renderer.isValid())
        return {};
    renderer.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon picture_icon(std::string_view svg)
{
    const bool dark = dark_palette();
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        const QPixmap pixmap = render_picture(svg, size, dark);
        if (pixmap.isNull())
            return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace ui
