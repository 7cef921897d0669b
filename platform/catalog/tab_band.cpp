/*
 * Lets the user drag a horizontal band and reports the resulting height below it, without moving
 * the band itself. A left press creates the feedback line, moves shift it, and a left release ends
 * the drag and calls the handler; the owner then positions the band through place(). The feedback_
 * pointer is the whole drag state: non-null means dragging, and every way out goes through
 * end_drag(). Positions are in the parent's coordinates.
 */
#include "platform/catalog/tab_band.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace catalog {

namespace {

// The feedback line: 5 rows, from one row below where the band's top would go.
constexpr int feedback_offset = 1;
constexpr int feedback_rows = 5;

}  // namespace

// The band height set here is the one place() keeps later; the width of 1 lasts only until then.
// The explicit show() is needed because Qt does not show a child added to an already visible
// parent.
TabBand::TabBand(QWidget* parent, int ctrl_id, int band, moved_handler moved)
    : QWidget(parent), moved_(std::move(moved))
{
    setProperty("ctrlId", ctrl_id);
    setCursor(Qt::SizeVerCursor);
    setGeometry(0, 0, 1, band);
    show();
}

// Also sets the drag limits. Until the first call both are 0, and pointer_y() returns 0 for any
// pointer.
void TabBand::place(int left, int top, int width, int low, int bottom)
{
    setGeometry(left, top, width, height());
    low_ = low;
    bottom_ = bottom;
}

int TabBand::feedback_top() const
{
    return feedback_ ? feedback_->y() : -1;
}

void TabBand::paintEvent(QPaintEvent*)
{
    // A raised ridge across the band: grey below and right, white above and left.
    QPainter painter(this);
    const int right = width() - 1;
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    const QPoint shade[] = {{right, 2}, {right, 4}, {0, 4}};
    painter.drawPolyline(shade, 3);
    painter.setPen(QPen(Qt::white, 1));
    const QPoint light[] = {{0, 4}, {0, 2}, {right, 2}};
    painter.drawPolyline(light, 3);
}

int TabBand::pointer_y(const QMouseEvent& event) const
{
    const int y = mapToParent(event.position().toPoint()).y();
    // With low 100 and bottom 400 the pointer stays within 100 to 395. The inner max covers a page
    // too short for that: std::clamp needs its upper limit not to lie below the lower one.
    return std::clamp(y, low_, std::max(low_, bottom_ - 5));
}

void TabBand::show_feedback(int pointer)
{
    feedback_->setGeometry(0, pointer - grab_offset_ + feedback_offset, parentWidget()->width(), feedback_rows);
}

void TabBand::mousePressEvent(QMouseEvent* event)
{
    // Further presses during a drag must not reach the code below, which would replace feedback_
    // and lose the first line.
    if (dragging()) {
        if (event->button() == Qt::RightButton)
            end_drag();
        return;
    }
    if (event->button() != Qt::LeftButton || !parentWidget())
        return;
    // Another window holding the mouse keeps it.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != this)
        return;
    const int press = mapToParent(event->position().toPoint()).y();
    // Remembers where inside the band it was gripped, so that the line does not jump to the
    // pointer. A band at 200 pressed at 203 gives 3, and the line starts at 203 - 3 + 1 = 201.
    grab_offset_ = press - y();
    feedback_ = new QWidget(parentWidget());
    feedback_->setObjectName(QStringLiteral("catalog_band_feedback"));
    feedback_->setAttribute(Qt::WA_TransparentForMouseEvents);
    feedback_->setAutoFillBackground(true);
    QPalette line = feedback_->palette();
    line.setColor(QPalette::Window, palette().color(QPalette::Dark));
    feedback_->setPalette(line);
    show_feedback(press);
    feedback_->show();
    feedback_->raise();
    // Switching windows takes the mouse away: the drag ends without a change.
    if (QWidget* top = window())
        top->installEventFilter(this);
    qApp->installEventFilter(this);
}

void TabBand::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging())
        return;
    // The left button was let go without a release arriving here, so the drag is dropped and the
    // handler is not called.
    if (!(event->buttons() & Qt::LeftButton)) {
        end_drag();
        return;
    }
    show_feedback(pointer_y(*event));
}

void TabBand::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging())
        return;
    if (event->button() == Qt::RightButton)
        return;  // swallowed
    if (event->button() != Qt::LeftButton)
        return;
    const int pointer = pointer_y(*event);
    const int bottom = bottom_;
    const int grab = grab_offset_;
    // Ends the drag before the handler runs, so the handler finds dragging() false and may place
    // the band anew.
    end_drag();
    if (moved_)
        moved_(bottom + grab - pointer);
}

void TabBand::hideEvent(QHideEvent* event)
{
    end_drag();
    QWidget::hideEvent(event);
}

// Installed on the application and the top window only during a drag. Returning true for the right
// press keeps it from the widget under the pointer; deactivation events are passed on.
bool TabBand::eventFilter(QObject* watched, QEvent* event)
{
    if (!dragging())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        if (watched == window() || watched == qApp)
            end_drag();
        break;
    case QEvent::MouseButtonPress:
        // A right click anywhere while dragging cancels it.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            end_drag();
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// May be called at any time: without a drag it does nothing, which hideEvent() relies on.
void TabBand::end_drag()
{
    if (!feedback_)
        return;
    qApp->removeEventFilter(this);
    if (QWidget* top = window())
        top->removeEventFilter(this);
    delete feedback_;
    feedback_ = nullptr;
}

}  // namespace catalog
