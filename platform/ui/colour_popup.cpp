/*
 * Shows a small grid of colours as a pop-up under a control and hands back the one picked. A
 * colour button ends in choose(), which stores the colour and accepts the dialog; the button for
 * more colours first runs the full colour dialog and then accepts or rejects by its answer. The
 * exported function finds the control, runs the pop-up through run_chooser and records the result.
 */
#include "platform/ui/colour_popup.h"

#include <QDialog>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <memory>

#include "platform/ui/chooser_run.h"
#include "platform/ui/colour_dialog.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/message_box_style.h"

namespace ui {
namespace {

QIcon swatch(std::uint32_t colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    return QIcon(pixmap);
}

class colour_popup final : public QDialog {
public:
    // The top byte of the current colour is dropped, so that it can be compared with the table's
    // 24-bit values and the masked default.
    colour_popup(QWidget* owner, std::uint32_t current, std::uint32_t default_colour, const colour_popup_texts& texts)
        : QDialog(owner, Qt::Popup), choice_(current & 0xFFFFFF)
    {
        setObjectName(QStringLiteral("OptionTreeColorPopup"));
        auto* grid = new QGridLayout(this);
        grid->setSpacing(2);
        grid->setContentsMargins(4, 4, 4, 4);
        int row = 0;
        if (!texts.default_colour.empty()) {
            auto* automatic = new QPushButton(swatch(default_colour), QString::fromStdWString(texts.default_colour), this);
            automatic->setProperty("ctrlId", colour_popup_default_id);
            automatic->setCheckable(true);
            automatic->setChecked(choice_ == (default_colour & 0xFFFFFF));
            // Only a default button moves row on, so the colours start at grid row 1 with it and
            // at row 0 without.
            grid->addWidget(automatic, row++, 0, 1, 8);
            connect(automatic, &QPushButton::clicked, this, [this, default_colour] { choose(default_colour); });
        }
        int id = 1;
        for (const std::uint32_t colour : colour_popup_colours()) {
            auto* button = new QToolButton(this);
            button->setIcon(swatch(colour));
            button->setAutoRaise(true);
            button->setCheckable(true);
            button->setChecked(colour == choice_);
            button->setProperty("ctrlId", id);
            // Ids start at 1, hence the id - 1: id 10 goes to the second row of colours, column 1,
            // as 9 / 8 = 1 and 9 % 8 = 1.
            grid->addWidget(button, row + (id - 1) / 8, (id - 1) % 8);
            connect(button, &QToolButton::clicked, this, [this, colour] { choose(colour); });
            ++id;
        }
        auto* more = new QPushButton(QString::fromStdWString(texts.more_colours), this);
        more->setProperty("ctrlId", colour_popup_more_id);
        // Sixteen colours at eight a row take two rows, so this button goes right below them. A
        // longer colour table would need a larger offset here.
        grid->addWidget(more, row + 2, 0, 1, 8);
        connect(more, &QPushButton::clicked, this, [this] {
            // The colour dialog starts from the current choice, and cancelling it closes the
            // pop-up without a choice too. It records its own run, so this path leaves two
            // records, the colour dialog's before the pop-up's.
            unsigned chosen = choice_;
            hide();
            if (velkor_ui_choose_colour(chosen))
                choose(chosen);
            else
                reject();
        });
    }

    std::uint32_t choice() const { return choice_; }

private:
    void choose(std::uint32_t colour)
    {
        choice_ = colour & 0xFFFFFF;
        accept();
    }

    std::uint32_t choice_;
};

// Searches all descendants of the window, not just its direct children. The result is null without
// a window, a native widget or a match. A widget with no "ctrlId" reads as 0, so only a nonzero id
// can name a control.
QWidget* control_of(dialog_window* window, int control_id)
{
    auto* widget = window ? static_cast<QWidget*>(window->native_widget()) : nullptr;
    if (!widget)
        return nullptr;
    for (auto* child : widget->findChildren<QWidget*>())
        if (child->property("ctrlId").toInt() == control_id)
            return child;
    return nullptr;
}

}  // namespace

const std::vector<std::uint32_t>& colour_popup_colours()
{
    // The position in this list decides the button's id and place. Red is the low byte, so the
    // sixth entry, 0x0000FF, is red.
    static const std::vector<std::uint32_t> colours{
        0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
        0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
    };
    return colours;
}

QDialog* new_colour_popup(QWidget* owner, std::uint32_t current, std::uint32_t default_colour,
                          const colour_popup_texts& texts)
{
    return new colour_popup(owner, current, default_colour, texts);
}

// The cast is not checked: the dialog must come from new_colour_popup().
std::uint32_t colour_popup_choice(const QDialog& popup)
{
    return static_cast<const colour_popup&>(popup).choice();
}

}  // namespace ui

extern "C" bool velkor_ui_colour_popup(ui::dialog_window* window, int control_id, unsigned& rgb,
                                       unsigned default_colour, const wchar_t* default_text, const wchar_t* more_text)
{
    QWidget* anchor = ui::control_of(window, control_id);
    unsigned chosen = rgb & 0xFFFFFF;
    // A null text counts as an empty one, so a null default_text leaves out the default button.
    const ui::colour_popup_texts texts{default_text ? default_text : L"", more_text ? more_text : L""};
    const bool accepted = ui::run_chooser(
        L"The colour pop-up",
        [&](QWidget* owner) {
            // Without a matching control the pop-up takes the owner that run_chooser supplies, and
            // is not moved.
            std::unique_ptr<QDialog> popup(ui::new_colour_popup(anchor ? anchor : owner, rgb, default_colour, texts));
            if (anchor)
                popup->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
            return popup;
        },
        [&](QDialog& popup) { chosen = ui::colour_popup_choice(popup); });
    if (accepted)
        rgb = chosen;
    ui::record_modal({"colour_popup", L"", accepted ? ui::colour_text(chosen) : std::wstring(), 0,
                      accepted ? IDOK : IDCANCEL});
    return accepted;
}
