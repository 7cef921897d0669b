/*
 * Implements the balloon as one frameless Qt window that holds two labels and paints its own
 * outline. The text setters change a label and go through relayout, while show_at and track store
 * the point. Both routes lead to place, which picks the stem's direction, sizes and moves the
 * window, and leaves stem_down_ and stem_x_ for paintEvent to draw from.
 */
#include "platform/ui/balloon_tip.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/gui_available.h"

namespace ui {
namespace {

constexpr int stem_height = 14;
constexpr int stem_width = 16;
constexpr int corner = 8;
constexpr int padding = 8;
// The stem's tip lies this far from the body's left edge, when the screen allows.
constexpr int stem_inset = 24;

class balloon_window final : public QWidget, public balloon_tip {
public:
    // The window has no parent, so Qt does not delete it; whoever created it must.
    balloon_window() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        // Keeps the area around the body and the stem see-through instead of filling the whole
        // window rectangle.
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFont(dialog_font(L"MS Shell Dlg", 8));
        layout_ = new QVBoxLayout(this);
        layout_->setSpacing(4);
        title_ = new QLabel(this);
        // Markup in a title shows as typed; only the body label is read as HTML.
        title_->setTextFormat(Qt::PlainText);
        QFont bold = title_->font();
        bold.setBold(true);
        title_->setFont(bold);
        title_->hide();
        set_control_id(*title_, balloon_title_id);
        text_ = new QLabel(this);
        text_->setTextFormat(Qt::RichText);
        text_->setWordWrap(true);
        // With external opening off, QLabel emits linkActivated instead, which the connection
        // below hands to link_handler_.
        text_->setOpenExternalLinks(false);
        text_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        text_->setMaximumWidth(320);
        set_control_id(*text_, balloon_text_id);
        layout_->addWidget(title_);
        layout_->addWidget(text_);
        QObject::connect(text_, &QLabel::linkActivated, this, [this](const QString& target) {
            if (link_handler_)
                link_handler_(target.toStdWString());
        });
        set_margins();
    }

    void set_title(const std::wstring& title) override
    {
        title_->setText(QString::fromStdWString(title));
        title_->setVisible(!title.empty());
        relayout();
    }

    void set_text(const std::wstring& html) override
    {
        text_->setText(QString::fromStdWString(html));
        relayout();
    }

    void set_max_width(int pixels) override
    {
        // Smaller values, zero and negative ones included, are raised to 40.
        text_->setMaximumWidth(std::max(pixels, 40));
        relayout();
    }

    void on_link(std::function<void(const std::wstring&)> handler) override { link_handler_ = std::move(handler); }

    void show_at(int x, int y) override
    {
        point_ = QPoint(x, y);
        // Placed before show, so the balloon does not first appear at its old position.
        place();
        show();
        raise();
        update();
    }

    void track(int x, int y) override
    {
        point_ = QPoint(x, y);
        if (isVisible())
            place();
    }

    // The qualified name matters: a plain hide() would call this override again without end.
    void hide() override { QWidget::hide(); }
    bool visible() const override { return isVisible(); }
    bool stem_down() const override { return stem_down_; }
    // The cast comes before the change to void* because the class has two bases at different
    // addresses; the receiver must cast back to QWidget*.
    void* native_widget() override { return static_cast<QWidget*>(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body = body_rect();
        QPainterPath shape;
        shape.addRoundedRect(body, corner, corner);
        // The stem: a triangle from the body's edge to the point.
        const double tip_x = stem_x_;
        // Keeps the stem's base clear of the rounded corners while the tip stays on the point. In
        // a window 200 wide with the tip at 195, the base starts at 175.5 rather than 187, so the
        // stem leans right.
        const double base_left =
            std::clamp(tip_x - stem_width / 2.0, body.left() + corner, body.right() - corner - stem_width);
        QPainterPath stem;
        if (stem_down_) {
            // The base reaches one pixel into the body so that united gives a single outline with
            // no line across the joint.
            stem.moveTo(base_left, body.bottom() - 1);
            stem.lineTo(tip_x, height() - 0.5);
            stem.lineTo(base_left + stem_width, body.bottom() - 1);
        } else {
            stem.moveTo(base_left, body.top() + 1);
            stem.lineTo(tip_x, 0.5);
            stem.lineTo(base_left + stem_width, body.top() + 1);
        }
        stem.closeSubpath();
        shape = shape.united(stem);
        painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
        painter.setBrush(palette().color(QPalette::ToolTipBase));
        painter.drawPath(shape);
    }

private:
    QRectF body_rect() const
    {
        // The half-pixel inset centres the one-pixel pen on whole pixels. With height 80 and the
        // stem down, the body runs from 0.5 to 65.5.
        const double top = stem_down_ ? 0.5 : stem_height + 0.5;
        return QRectF(0.5, top, width() - 1.0, height() - stem_height - 1.0);
    }

    void set_margins()
    {
        layout_->setContentsMargins(padding, padding + (stem_down_ ? 0 : stem_height), padding,
                                    padding + (stem_down_ ? stem_height : 0));
    }

    void relayout()
    {
        layout_->activate();
        adjustSize();
        if (isVisible())
            place();
    }

    // Puts the stem's tip on the point, the body above it when it fits.
    void place()
    {
        // Null when the point lies on no screen, hence the two fallbacks.
        const QScreen* screen = QGuiApplication::screenAt(point_);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(point_ - QPoint(1000, 1000), QSize(2000, 2000));
        // Tries the stem down first, since the height must be known before the fit can be judged.
        // With the point at y 50, a height of 80 and a screen top of 0, 50 - 80 is negative and
        // the body goes below.
        stem_down_ = true;
        set_margins();
        layout_->activate();
        adjustSize();
        if (point_.y() - height() < area.top()) {
            stem_down_ = false;
            set_margins();
            layout_->activate();
            adjustSize();
        }
        // For x 1900, width 200 and a screen from 0 to 1919, 1876 is cut to 1720 and stem_x_
        // becomes 180. The inner max keeps the upper bound from falling below the lower one when
        // the balloon is wider than the screen.
        const int left =
            std::clamp(point_.x() - stem_inset, area.left(), std::max(area.left(), area.right() + 1 - width()));
        stem_x_ = point_.x() - left;
        // The + 1 puts the window's last pixel row on the point itself.
        move(left, stem_down_ ? point_.y() - height() + 1 : point_.y());
        update();
    }

    QVBoxLayout* layout_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    std::function<void(const std::wstring&)> link_handler_;
    QPoint point_;
    int stem_x_ = stem_inset;
    bool stem_down_ = true;
};

}  // namespace
}  // namespace ui

extern "C" ui::balloon_tip* velkor_ui_create_balloon_tip()
{
    // A QWidget cannot be built without a running QApplication, so this check comes first.
    if (!ui::gui_available())
        return nullptr;
    return new ui::balloon_window();
}
