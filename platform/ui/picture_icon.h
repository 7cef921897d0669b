#pragma once
// Command pictures as the bars and menus show them. A picture is an SVG
// document drawn on a 24 x 24 grid in the light palette; the dark palette
// swaps its colours for lighter ones, so that one document serves both.
#include <string>
#include <string_view>

class QIcon;
class QPixmap;
class QSize;

namespace ui {

// Whether the application's palette is dark (a window darker than its text).
bool dark_palette();
// The document with the colours of the light palette swapped for the dark
// palette's; colours outside the palette stay.
std::string dark_picture(std::string_view svg);
// The picture drawn into a transparent square of `size` pixels; null when
// the document is empty or not a picture.
QPixmap render_picture(std::string_view svg, int size, bool dark);
// The picture filling `size`, its middle kept where the shapes differ; null
// when it does not render.
QPixmap render_picture_filling(std::string_view svg, const QSize& size);
// The picture at 16, 24 and 32 pixels in the current palette; null when it
// does not render.
QIcon picture_icon(std::string_view svg);

}  // namespace ui
