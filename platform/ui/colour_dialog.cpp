/*
 * Builds the modal colour dialog and runs it through run_chooser. The three spin boxes hold the
 * colour: a click on a basic colour writes into them, typing into them clears the mark, and both
 * the sample and the final choice are read back from them. The exported function copies the choice
 * to the caller only on acceptance, and records cancelled runs as well as accepted ones.
 */
#include "platform/ui/colour_dialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cstdio>

#include "platform/ui/chooser_run.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/scoped_value.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window_messages.h"

namespace ui {
namespace {

constexpr int palette_columns = 8;

// Five rows of eight hues from light to dark, then eight greys from black to white.
std::array<QColor, colour_dialog_basic_count> basic_colours()
{
    constexpr std::array<int, palette_columns> hues = {0, 30, 55, 120, 180, 210, 240, 300};
    constexpr std::array<double, 5> lightness = {0.85, 0.7, 0.5, 0.35, 0.2};
    std::array<QColor, colour_dialog_basic_count> colours;
    for (std::size_t row = 0; row < lightness.size(); ++row) {
        // Row 2 (lightness 0.5) and column 3 (hue 120) give index 2 * 8 + 3 = 19, a pure green.
        // The conversion to RGB is needed because QColor's comparison also looks at the colour
        // model: an HSL colour would not equal the RGB one that qcolour() makes.
        for (int column = 0; column < palette_columns; ++column)
            colours[row * palette_columns + column] =
                QColor::fromHslF(hues[column] / 360.0, 1.0, lightness[row]).toRgb();
    }
    for (int column = 0; column < palette_columns; ++column) {
        // Whole-number steps that reach both ends: column 0 gives 0, column 1 gives 255 / 7 = 36,
        // column 7 gives 255. These fill indexes 40 to 47, after the five hue rows.
        const int grey = column * 255 / (palette_columns - 1);
        colours[5 * palette_columns + column] = QColor(grey, grey, grey);
    }
    return colours;
}

// Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0. Bits above the lower
// 24 are ignored.
QColor qcolour(unsigned rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The reverse of qcolour(); the top byte of the result is zero.
unsigned colorref(const QColor& colour)
{
    return static_cast<unsigned>(colour.red()) | (static_cast<unsigned>(colour.green()) << 8) |
        (static_cast<unsigned>(colour.blue()) << 16);
}

class colour_dialog_window final : public QDialog {
public:
    colour_dialog_window(unsigned rgb, QWidget* owner) : QDialog(owner)
    {
        setWindowTitle(QStringLiteral("Color"));
        setFont(dialog_font(L"MS Shell Dlg", 8));
        auto* layout = new QVBoxLayout(this);
        auto* basic_label = new QLabel(QStringLiteral("&Basic colors:"), this);
        layout->addWidget(basic_label);
        auto* grid = new QGridLayout;
        grid->setSpacing(3);
        layout->addLayout(grid);
        swatches_ = new QButtonGroup(this);
        swatches_->setExclusive(true);
        const auto colours = basic_colours();
        for (int i = 0; i < colour_dialog_basic_count; ++i) {
            auto* button = new QToolButton(this);
            QPixmap picture(18, 14);
            picture.fill(colours[i]);
            button->setIcon(QIcon(picture));
            button->setIconSize(picture.size());
            button->setCheckable(true);
            button->setAutoRaise(true);
            // The button group knows the button by its index i, the driver by 720 + i.
            set_control_id(*button, colour_dialog_first_basic_id + i);
            swatches_->addButton(button, i);
            grid->addWidget(button, i / palette_columns, i % palette_columns);
            // The colour is captured by value, since the array ends with the constructor. The
            // signal is clicked, which setChecked() does not send, so marking the start colour
            // below does not come back through here.
            connect(button, &QToolButton::clicked, this, [this, colour = colours[i]] { show_colour(colour); });
        }
        basic_label->setBuddy(swatches_->button(0));

        auto* parts = new QGridLayout;
        layout->addLayout(parts);
        sample_ = new QLabel(this);
        sample_->setMinimumSize(60, 50);
        sample_->setFrameShape(QFrame::Box);
        sample_->setAutoFillBackground(true);
        set_control_id(*sample_, colour_dialog_sample_id);
        parts->addWidget(new QLabel(QStringLiteral("Color"), this), 0, 0);
        parts->addWidget(sample_, 1, 0, 3, 1);
        red_ = add_part(parts, 1, QStringLiteral("&Red:"), colour_dialog_red_id);
        green_ = add_part(parts, 2, QStringLiteral("&Green:"), colour_dialog_green_id);
        blue_ = add_part(parts, 3, QStringLiteral("Bl&ue:"), colour_dialog_blue_id);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        set_control_id(*buttons->button(QDialogButtonBox::Ok), IDOK);
        set_control_id(*buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);

        // This needs the sample and all three spin boxes, so it can only run once they have been
        // built.
        show_colour(qcolour(rgb));
        for (int i = 0; i < colour_dialog_basic_count; ++i) {
            if (colours[i] == qcolour(rgb))
                swatches_->button(i)->setChecked(true);
        }
    }

    unsigned choice() const { return colorref(QColor(red_->value(), green_->value(), blue_->value())); }

private:
    QSpinBox* add_part(QGridLayout* parts, int row, const QString& label, int id)
    {
        auto* text = new QLabel(label, this);
        auto* spin = new QSpinBox(this);
        // Each part has to fit one byte, because colorref() shifts the parts together without
        // masking them.
        spin->setRange(0, 255);
        text->setBuddy(spin);
        set_control_id(*spin, id);
        parts->addWidget(text, row, 1);
        parts->addWidget(spin, row, 2);
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this] { parts_changed(); });
        return spin;
    }

    void show_colour(const QColor& colour)
    {
        // Each setValue() that changes a number sends valueChanged and so calls parts_changed().
        // The flag makes that call return at once; otherwise it would unmark the basic colour just
        // clicked and paint colours with only some parts set. The sample is painted once, after
        // all three parts are in.
        ui::scoped_value showing(showing_, true);
        red_->setValue(colour.red());
        green_->setValue(colour.green());
        blue_->setValue(colour.blue());
        showing.restore();
        paint_sample();
    }

    // Typed parts make a colour of one's own: no basic colour stays marked.
    void parts_changed()
    {
        if (showing_)
            return;
        if (QAbstractButton* marked = swatches_->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for that one step and then put back for the next click.
            swatches_->setExclusive(false);
            marked->setChecked(false);
            swatches_->setExclusive(true);
        }
        paint_sample();
    }

    void paint_sample()
    {
        QPalette palette = sample_->palette();
        // Window is the role that the label's automatic background fill uses, so the colour shows
        // only because autoFillBackground was turned on.
        palette.setColor(QPalette::Window, qcolour(choice()));
        sample_->setPalette(palette);
    }

    QButtonGroup* swatches_ = nullptr;
    QLabel* sample_ = nullptr;
    QSpinBox* red_ = nullptr;
    QSpinBox* green_ = nullptr;
    QSpinBox* blue_ = nullptr;
    // True while show_colour() fills the spin boxes, which tells its own changes from the user's.
    bool showing_ = false;
};

}  // namespace

std::wstring colour_text(unsigned rgb)
{
    // Seven characters and the closing null fill the buffer exactly. Masking keeps each part to
    // two digits: 0x000080FF becomes "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return std::wstring(text, text + 7);
}

}  // namespace ui

extern "C" bool velkor_ui_choose_colour(unsigned& rgb)
{
    // The choice goes into a local first, so that the caller's value stays as it was, top byte
    // included, unless the dialog is accepted.
    unsigned chosen = rgb & 0xFFFFFF;
    const bool accepted = ui::run_chooser(
        L"The colour dialog", [&](QWidget* owner) { return std::make_unique<ui::colour_dialog_window>(rgb, owner); },
        [&](QDialog& dialog) { chosen = static_cast<ui::colour_dialog_window&>(dialog).choice(); });
    if (accepted)
        rgb = chosen;
    ui::record_modal({"colour_dialog", L"Color", accepted ? ui::colour_text(chosen) : std::wstring(), 0,
                      accepted ? IDOK : IDCANCEL});
    return accepted;
}
