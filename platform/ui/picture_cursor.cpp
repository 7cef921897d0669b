/*
 * Turns an SVG picture into a cursor and maps system cursor ids to Qt shapes. The two functions
 * share no state, and both have an answer for input they can't use: the arrow for a picture,
 * nullopt for an id.
 */
#include "platform/ui/picture_cursor.h"

#include <QPixmap>

#include "platform/ui/system_cursors.h"
#include "platform/ui/picture_icon.h"

namespace ui {

QCursor picture_cursor(std::string_view svg, int hot_x, int hot_y)
{
    // Cursors keep their own colours: a dark palette does not change the screen under them.
    const QPixmap pixmap = render_picture(svg, 32, false);
    // Null for an empty or invalid document. The hot spot is dropped too, as it is a pixel of the
    // picture.
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(pixmap, hot_x, hot_y);
}

std::optional<Qt::CursorShape> system_cursor_shape(long id)
{
    switch (id) {
    case IDC_ARROW: return Qt::ArrowCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    // Qt's F diagonal runs from top left to bottom right.
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
    default: return std::nullopt;
    }
}

}  // namespace ui
