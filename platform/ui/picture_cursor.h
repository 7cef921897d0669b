#pragma once
// Cursors drawn from SVG pictures, and the system's cursors by their ids.
#include <optional>
#include <string_view>

#include <QCursor>

namespace ui {

// The 32 x 32 picture as a cursor whose hot spot is that pixel of it; the
// arrow when the picture does not render.
QCursor picture_cursor(std::string_view svg, int hot_x, int hot_y);
// The system cursor of an id of system_cursors.h; nothing for other ids.
std::optional<Qt::CursorShape> system_cursor_shape(long id);

}  // namespace ui
