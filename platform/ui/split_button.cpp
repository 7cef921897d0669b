/*
 * Draws a two-part button as one QWidget and hands it out behind the Qt-free split_button
 * interface. The widget stores only its text and two paint flags; whether it is enabled or checked
 * is asked through the owner's callbacks when it paints, so the owner calls repaint() once those
 * answers change. A mouse press runs drop_down or click, depending on whether it lies in the arrow
 * rectangle. The handle given to the owner holds the widget through a QPointer, since a Qt parent
 * may delete the widget first.
 */
#include "platform/ui/split_button.h"

#include <QMouseEvent>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include "platform/ui/gui_available.h"

namespace ui {
namespace {

// The left part ends at x 24, the arrow part starts at x 25.
constexpr int button_right = 24;
// Both numbers are measured in the narrowest button, 38 pixels wide; button_rect() and
// arrow_rect() turn them into distances from the right edge.
constexpr int arrow_left = 25;

class split_button_widget final : public QWidget {
public:
    explicit split_button_widget(split_button_callbacks callbacks) : callbacks_(std::move(callbacks))
    {
        setObjectName(QStringLiteral("KTCmdMenuItem"));
        // Without tracking, move events come only while a mouse button is held, and the hover look
        // would not appear.
        setMouseTracking(true);
        setFixedSize(38, 24);
    }

    void set_text(const std::wstring& text)
    {
        text_ = QString::fromStdWString(text);
        fit();
    }
    // Room for the command's name and picture beside the arrow.
    void fit()
    {
        // 19 is the 16-pixel picture and a gap of 3, the same shift paintEvent() gives the text.
        // Qt sets the attribute when the widget is given an icon of its own.
        const int picture = testAttribute(Qt::WA_SetWindowIcon) ? 19 : 0;
        // A text 50 pixels wide with a picture gives 50 + 24 + 19 = 93; one of 10 without a
        // picture gives 34, so the minimum of 38 holds.
        setFixedSize(std::max(38, fontMetrics().horizontalAdvance(text_) + 24 + picture), 24);
        update();
    }
    void drop_down_point(int& x, int& y) const
    {
        const QPoint point = mapToGlobal(QPoint(arrow_rect().left(), height() + 2));
        x = point.x();
        y = point.y();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowIconChange)
            fit();
        QWidget::changeEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        // The font may have changed since set_text(), for example with a new parent, so the width
        // is measured again.
        fit();
        QWidget::showEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Button);
        painter.fillRect(rect(), face);
        const QRect button = button_rect();
        const QRect arrow = arrow_rect();
        // The panels are painted over each other, so the order decides: raised for hover first,
        // then the sunken arrow, then the sunken left part of a checked button.
        if (hot_) {
            qDrawShadePanel(&painter, button, palette(), false, 1);
            qDrawShadePanel(&painter, arrow, palette(), false, 1);
        }
        if (pressed_)
            qDrawShadePanel(&painter, arrow, palette(), true, 1);
        if (ask(callbacks_.checked))
            qDrawShadePanel(&painter, button, palette(), true, 1);
        painter.setPen(
            palette().color(ask(callbacks_.enabled) ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        int text_left = 3;
        // A picture given to the button goes before its text.
        if (testAttribute(Qt::WA_SetWindowIcon)) {
            const QRect place(button.left() + 3, button.top() + (button.height() - 16) / 2, 16, 16);
            windowIcon().paint(&painter, place, Qt::AlignCenter,
                               ask(callbacks_.enabled) ? QIcon::Normal : QIcon::Disabled);
            text_left += 19;
        }
        painter.drawText(button.adjusted(text_left, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
        // The arrow: a filled triangle 8 pixels wide, its apex 4 below.
        const int left = arrow.left() + 2;
        // In a button 24 high the triangle's flat side lies at y 9 and its apex at 13.
        const int top = arrow.top() + arrow.height() / 2 - 3;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::WindowText));
        painter.drawPolygon(QPolygon({QPoint(left, top), QPoint(left + 8, top), QPoint(left + 4, top + 4)}));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const bool inside = rect().contains(event->position().toPoint());
        // Repaints only when the pointer crosses the edge. While a button is held, Qt keeps
        // sending moves from outside the widget, so dragging off it also clears the pressed look.
        if (inside != hot_) {
            hot_ = inside;
            if (!inside)
                pressed_ = false;
            update();
        }
    }
    void leaveEvent(QEvent*) override
    {
        hot_ = false;
        pressed_ = false;
        update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (arrow_rect().contains(event->position().toPoint())) {
            hot_ = true;
            // Set before the callback and cleared after it. update() only queues a paint, so the
            // sunken arrow shows while the callback runs an event loop, as an open menu does.
            pressed_ = true;
            update();
            if (callbacks_.drop_down)
                callbacks_.drop_down();
            pressed_ = false;
            update();
        } else if (ask(callbacks_.enabled) && callbacks_.click) {
            // The command runs on the press, not on the release.
            callbacks_.click();
            update();
        }
    }
    // Qt sends the second press of a quick pair as a double click; passing it on makes both
    // presses count.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        pressed_ = false;
        update();
    }

private:
    static bool ask(const std::function<bool()>& question)
    {
        // A missing callback and one that throws both count as "no", which also keeps exceptions
        // out of Qt's paint and mouse events. Without an enabled callback the button is thus drawn
        // disabled and ignores clicks.
        try {
            return question && question();
        } catch (...) {
            return false;
        }
    }
    // At width 93 the left part covers x 0 to 78 and the arrow part starts at 80, leaving one
    // pixel between them as at width 38.
    QRect button_rect() const { return QRect(0, 0, width() - (38 - button_right), height()); }
    QRect arrow_rect() const { return QRect(width() - (38 - arrow_left), 0, 38 - arrow_left, height()); }

    split_button_callbacks callbacks_;
    QString text_;
    bool hot_ = false;
    bool pressed_ = false;
};

// The button's owner holds this; the bar that shows the window may delete
// the window first, when it goes before the command.
class split_button_handle final : public split_button {
public:
    explicit split_button_handle(split_button_callbacks callbacks)
        : widget_(new split_button_widget(std::move(callbacks)))
    {
    }
    // If the window is already gone, the QPointer yields null and the delete does nothing.
    ~split_button_handle() override { delete widget_.data(); }

    void set_text(const std::wstring& text) override
    {
        if (widget_)
            widget_->set_text(text);
    }
    void set_tooltip(const std::wstring& text) override
    {
        if (widget_)
            widget_->setToolTip(QString::fromStdWString(text));
    }
    void repaint() override
    {
        if (widget_)
            widget_->update();
    }
    void drop_down_point(int& x, int& y) const override
    {
        x = y = 0;
        if (widget_)
            widget_->drop_down_point(x, y);
    }
    // Converted to QWidget* before it becomes void*, so a caller that casts it back to QWidget*
    // gets the right address.
    void* native_widget() override { return static_cast<QWidget*>(widget_.data()); }

private:
    QPointer<split_button_widget> widget_;
};

}  // namespace
}  // namespace ui

extern "C" ui::split_button* velkor_ui_create_split_button(ui::split_button_callbacks callbacks)
{
    if (!ui::gui_available())
        return nullptr;
    return new ui::split_button_handle(std::move(callbacks));
}
