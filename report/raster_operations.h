#pragma once
// The platform's raster operations as the painter's composition modes. They
// combine pixels of pictures in memory; other paint devices draw plainly.
#include <QPainter>

#include <optional>

namespace lx {

// A binary raster operation of pens and brushes (R2_BLACK 1 to R2_WHITE 16);
// any other value copies (R2_COPYPEN).
QPainter::CompositionMode pen_composition(int operation);

// A ternary raster operation of pictures (SRCCOPY, SRCPAINT, SRCAND ...);
// none for the operations that mix in the brush, which pictures do not take.
std::optional<QPainter::CompositionMode> picture_composition(unsigned long operation);

}  // namespace lx
