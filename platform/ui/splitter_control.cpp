/*
 * Lets the user drag a bar along one axis and reports how far it went. A press records the bar's
 * centre and the grabbed spot, moves shift the bar at once within the range, and the release
 * reports the whole distance through report(). A press and release without movement becomes
 * Toggle(), which acts only on a collapsible bar. Neighbouring controls are not touched during the
 * drag; the owner can resize them from the reported distance with ChangeWidth() and
 * ChangeHeight().
 */
#include "platform/ui/splitter_control.h"

#include "platform/ui/control_registry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace ui {

CSplitterControl::CSplitterControl(orientation direction, QWidget* parent, int ctrl_id)
    : QWidget(parent), direction_(direction), ctrl_id_(ctrl_id)
{
    setProperty("ctrlId", ctrl_id);
    setCursor(direction == orientation::vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void CSplitterControl::Create(const QRect& rect)
{
    setGeometry(rect);
    show();
}

void CSplitterControl::SetRange(int min, int max)
{
    // The ends may come in either order; min_ <= max_ must hold because std::clamp in clamped()
    // requires it.
    min_ = std::min(min, max);
    max_ = std::max(min, max);
}

void CSplitterControl::SetRange(int left_distance, int right_distance, int center)
{
    // Distances 50 and 80 around centre 200 give the range 150 to 280.
    SetRange(center - left_distance, center + right_distance);
}

void CSplitterControl::SetCollapsible(const std::wstring& caption, const QIcon& open_image, const QIcon& closed_image)
{
    collapsible_ = true;
    caption_ = QString::fromStdWString(caption);
    open_image_ = open_image;
    closed_image_ = closed_image;
    update();
}

void CSplitterControl::Toggle()
{
    if (!collapsible_)
        return;
    // Sent while IsOpen() is still false, so the owner can prepare what is about to appear;
    // SPN_MOVED follows once the new state is set.
    if (!open_)
        report(SPN_OPENING, 0);
    open_ = !open_;
    update();
    report(SPN_MOVED, 0);
}

int CSplitterControl::position() const
{
    const QRect r = geometry();
    return direction_ == orientation::vertical ? r.center().x() : r.center().y();
}

int CSplitterControl::clamped(int centre) const
{
    return std::clamp(centre, min_, max_);
}

void CSplitterControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    moved_ = false;
    press_centre_ = position();
    // Measured in the parent's coordinates, since the bar's own coordinates move along with it
    // during the drag.
    const QPoint at = mapToParent(event->position().toPoint());
    // Grabbing a bar with centre 101 at 103 gives an offset of 2; a pointer at 150 then asks for
    // centre 148, and the bar does not jump.
    press_offset_ = (direction_ == orientation::vertical ? at.x() : at.y()) - press_centre_;
}

void CSplitterControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint at = mapToParent(event->position().toPoint());
    const int wanted = clamped((direction_ == orientation::vertical ? at.x() : at.y()) - press_offset_);
    const int shift = wanted - position();
    // A press that never shifts the bar leaves moved_ false, and the release then counts as a
    // click.
    if (shift == 0)
        return;
    moved_ = true;
    if (direction_ == orientation::vertical)
        move(x() + shift, y());
    else
        move(x(), y() + shift);
}

void CSplitterControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    if (!moved_) {
        Toggle();
        return;
    }
    // A bar dragged away and back reports 0 here and is not toggled, because moved_ stays true.
    report(SPN_MOVED, position() - press_centre_);
}

void CSplitterControl::report(int code, int distance)
{
    if (handler_)
        handler_(code, distance);
    else
        notify_parent(*this, code, distance);
}

void CSplitterControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().button());
    if (!collapsible_) {
        // Qt names a splitter by the direction in which its panes lie, so a vertical bar is drawn
        // with the horizontal state.
        QStyleOption option;
        option.initFrom(this);
        option.state = direction_ == orientation::vertical ? QStyle::State_Horizontal : QStyle::State_None;
        style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
        return;
    }
    painter.setPen(palette().mid().color());
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    const QIcon& image = open_ ? open_image_ : closed_image_;
    int text_left = 4;
    if (!image.isNull()) {
        image.paint(&painter, QRect(2, (r.height() - 16) / 2, 16, 16));
        text_left = 22;
    }
    painter.setPen(palette().buttonText().color());
    painter.drawText(r.adjusted(text_left, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

void CSplitterControl::ChangeWidth(QWidget* control, int delta, int alignment)
{
    if (!control)
        return;
    QRect r = control->geometry();
    // A left edge at 50 with delta 10 goes to 40 while the right edge stays; a negative delta
    // narrows the control.
    if (alignment == CW_RIGHTALIGN)
        r.setLeft(r.left() - delta);
    else
        r.setRight(r.right() + delta);
    control->setGeometry(r);
}

void CSplitterControl::ChangeHeight(QWidget* control, int delta, int alignment)
{
    if (!control)
        return;
    QRect r = control->geometry();
    if (alignment == CW_BOTTOMALIGN)
        r.setTop(r.top() - delta);
    else
        r.setBottom(r.bottom() + delta);
    control->setGeometry(r);
}

}  // namespace ui
