/*
 * Runs a modal font chooser built from Qt widgets and returns the user's choice as a font_choice.
 * The entry function at the end gives run_chooser two callbacks: one builds the window from the
 * caller's font, the other reads its controls back through choice(). The same choice() feeds the
 * sample text, which is redrawn after each change of a control. Controls for effects exist only
 * when the flag asks for them, so code that reads them tests their pointers first.
 */
#include "platform/ui/font_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include "platform/ui/chooser_run.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window_messages.h"

namespace ui {
namespace {

// One entry of the colour list; red sits in the low byte, so 0x000080 is a dark red.
struct named_colour {
    const char* name;
    unsigned rgb;  // 0x00BBGGRR
};

// The text colours offered with effects.
constexpr std::array<named_colour, 16> text_colours = {{
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
}};

// Suggestions only: the size box is editable and takes other whole numbers too.
constexpr std::array<int, 16> offered_sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Style items in order: regular, italic, bold, bold italic.
int style_index(const font_choice& font)
{
    // Weights from 600 up count as bold, so weight 700 with italic gives 2 + 1 = 3, "Bold Italic".
    // The order must match the items added to style_ and the decoding in choice().
    return (font.weight >= 600 ? 2 : 0) + (font.italic ? 1 : 0);
}

QColor qcolour(unsigned rgb)
{
    // QColor wants red first, so the bytes are taken from the low end: 0x000080 becomes (128, 0,
    // 0). Bits above the low 24 are dropped.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QIcon swatch(unsigned rgb)
{
    // A QPixmap needs a running GUI application, so swatches are made while the window is built
    // and not as static data.
    QPixmap picture(12, 12);
    picture.fill(qcolour(rgb));
    return QIcon(picture);
}

class font_dialog_window final : public QDialog {
public:
    font_dialog_window(const font_choice& font, unsigned flags, QWidget* owner) : QDialog(owner)
    {
        setWindowTitle(QStringLiteral("Font"));
        setFont(dialog_font(L"MS Shell Dlg", 8));
        auto* layout = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        layout->addLayout(grid);

        face_ = new QFontComboBox(this);
        face_->setWritingSystem(QFontDatabase::Latin);
        face_->setCurrentFont(QFont(QString::fromStdWString(font.face)));
        // Sets the text again after the font, so that a face which Qt does not list under that
        // name still appears, and is returned, as the caller wrote it.
        face_->setEditText(QString::fromStdWString(font.face));
        add_labelled(grid, 0, QStringLiteral("&Font:"), face_, font_dialog_face_id);

        style_ = new QComboBox(this);
        style_->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                          QStringLiteral("Bold Italic")});
        style_->setCurrentIndex(style_index(font));
        add_labelled(grid, 1, QStringLiteral("Font st&yle:"), style_, font_dialog_style_id);

        size_ = new QComboBox(this);
        size_->setEditable(true);
        for (const int points : offered_sizes)
            size_->addItem(QString::number(points));
        // The validator limits typing, but an empty field is still possible while editing;
        // accept() and choice() deal with that.
        size_->lineEdit()->setValidator(new QIntValidator(1, 1638, size_));
        size_->setEditText(QString::number(font.points));
        add_labelled(grid, 2, QStringLiteral("&Size:"), size_, font_dialog_size_id);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        grid->setColumnStretch(2, 1);

        auto* lower = new QGridLayout;
        layout->addLayout(lower);
        // Without this flag the three effect pointers stay null, and choice() passes the caller's
        // strikeout, underline and colour through unchanged.
        if (flags & font_dialog_effects) {
            auto* effects = new QGroupBox(QStringLiteral("Effects"), this);
            auto* effects_layout = new QVBoxLayout(effects);
            strike_out_ =
                add_check(effects_layout, QStringLiteral("Stri&keout"), font.strike_out, font_dialog_strike_out_id);
            underline_ =
                add_check(effects_layout, QStringLiteral("&Underline"), font.underline, font_dialog_underline_id);
            auto* colour_label = new QLabel(QStringLiteral("&Color:"), effects);
            effects_layout->addWidget(colour_label);
            colour_ = new QComboBox(effects);
            colour_label->setBuddy(colour_);
            for (const named_colour& colour : text_colours)
                colour_->addItem(swatch(colour.rgb), QString::fromLatin1(colour.name), colour.rgb);
            int current = colour_->findData(font.colour & 0xFFFFFF);
            // A colour outside the table gets an entry of its own, so that OK without a change
            // returns it. For 0x123456 findData gives -1, the entry is added at index 16, and that
            // index becomes current.
            if (current < 0) {
                colour_->addItem(swatch(font.colour), QStringLiteral("Custom"), font.colour & 0xFFFFFF);
                current = colour_->count() - 1;
            }
            colour_->setCurrentIndex(current);
            set_control_id(*colour_, font_dialog_colour_id);
            effects_layout->addWidget(colour_);
            lower->addWidget(effects, 0, 0);
            // Connected only after the current index is set: update_sample() uses sample_, which
            // does not exist yet at this point.
            connect(colour_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { update_sample(); });
        }
        auto* sample_box = new QGroupBox(QStringLiteral("Sample"), this);
        auto* sample_layout = new QVBoxLayout(sample_box);
        sample_ = new QLabel(QStringLiteral("AaBbYyZz"), sample_box);
        sample_->setAlignment(Qt::AlignCenter);
        sample_->setMinimumSize(160, 60);
        set_control_id(*sample_, font_dialog_sample_id);
        sample_layout->addWidget(sample_);
        lower->addWidget(sample_box, 0, 1);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        set_control_id(*buttons->button(QDialogButtonBox::Ok), IDOK);
        set_control_id(*buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
        // accept() is virtual, so this connection reaches the override below and its check of the
        // size.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);

        connect(face_, &QComboBox::currentTextChanged, this, [this] { update_sample(); });
        connect(style_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { update_sample(); });
        connect(size_, &QComboBox::currentTextChanged, this, [this] { update_sample(); });
        // No signal has drawn the sample so far, so the first drawing is asked for here.
        update_sample();
    }

    // The window's choice; a size left empty keeps the size shown first.
    font_choice choice(const font_choice& before) const
    {
        // Starts from the caller's font, so whatever the window cannot supply (an empty face, an
        // unusable size, absent effects) keeps its earlier value.
        font_choice font = before;
        const QString face = face_->currentText().trimmed();
        if (!face.isEmpty())
            font.face = face.toStdWString();
        bool number = false;
        const int points = size_->currentText().trimmed().toInt(&number);
        if (number && points > 0)
            font.points = points;
        // Reverses style_index(): items 2 and 3 are bold, odd items italic. Only 400 or 700 comes
        // out, so a font that came in with weight 600 is returned with 700.
        font.weight = style_->currentIndex() >= 2 ? 700 : 400;
        font.italic = style_->currentIndex() % 2 == 1;
        if (strike_out_)
            font.strike_out = strike_out_->isChecked();
        if (underline_)
            font.underline = underline_->isChecked();
        if (colour_)
            font.colour = colour_->currentData().toUInt();
        return font;
    }

    // Runs on OK. Returning without calling the base class leaves the dialog open, with the focus
    // on the size to be corrected.
    void accept() override
    {
        // A size that is no number keeps the window open, as a bad entry should.
        bool number = false;
        const int points = size_->currentText().trimmed().toInt(&number);
        if (!number || points <= 0) {
            size_->setFocus();
            return;
        }
        QDialog::accept();
    }

private:
    void add_labelled(QGridLayout* grid, int column, const QString& label, QWidget* control, int id)
    {
        auto* text = new QLabel(label, this);
        // The buddy makes the label's & shortcut move the focus to the control.
        text->setBuddy(control);
        grid->addWidget(text, 0, column);
        grid->addWidget(control, 1, column);
        set_control_id(*control, id);
    }

    QCheckBox* add_check(QVBoxLayout* layout, const QString& text, bool on, int id)
    {
        auto* check = new QCheckBox(text, this);
        // Set before the connection below, because a toggle signal during construction would reach
        // update_sample() while sample_ is still null.
        check->setChecked(on);
        set_control_id(*check, id);
        layout->addWidget(check);
        connect(check, &QCheckBox::toggled, this, [this] { update_sample(); });
        return check;
    }

    void update_sample()
    {
        // Reads the controls over a default font_choice, so an empty size previews at 8 points.
        // The point size is therefore above zero, as setPointSize() requires.
        const font_choice font = choice(font_choice{});
        QFont shown(QString::fromStdWString(font.face));
        // Capped for the preview alone: 72 is drawn at 48, yet choice() still returns 72.
        shown.setPointSize(std::min(font.points, 48));
        shown.setBold(font.weight >= 600);
        shown.setItalic(font.italic);
        shown.setUnderline(font.underline);
        shown.setStrikeOut(font.strike_out);
        sample_->setFont(shown);
        QPalette palette = sample_->palette();
        palette.setColor(QPalette::WindowText, qcolour(font.colour));
        sample_->setPalette(palette);
    }

    QFontComboBox* face_ = nullptr;
    QComboBox* style_ = nullptr;
    QComboBox* size_ = nullptr;
    // These three stay null when the window is built without effects.
    QCheckBox* strike_out_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* colour_ = nullptr;
    QLabel* sample_ = nullptr;
};

}  // namespace

std::wstring font_dialog_colour_name(unsigned rgb)
{
    for (const named_colour& colour : text_colours) {
        // The top byte is ignored, so 0xFF000080 is also "Maroon".
        if (colour.rgb == (rgb & 0xFFFFFF))
            return QString::fromLatin1(colour.name).toStdWString();
    }
    return {};
}

}  // namespace ui

extern "C" bool velkor_ui_choose_font(ui::font_choice& font, unsigned flags)
{
    // The window's result goes into a copy, and `font` is written only after acceptance; a
    // cancelled run leaves the caller's value as it was.
    ui::font_choice chosen = font;
    const bool accepted = ui::run_chooser(
        L"The font dialog",
        [&](QWidget* owner) { return std::make_unique<ui::font_dialog_window>(font, flags, owner); },
        [&](QDialog& dialog) { chosen = static_cast<ui::font_dialog_window&>(dialog).choice(font); });
    if (accepted)
        font = chosen;
    // A run that was not accepted is recorded with an empty face and IDCANCEL.
    ui::record_modal(
        {"font_dialog", L"Font", accepted ? chosen.face : std::wstring(), flags, accepted ? IDOK : IDCANCEL});
    return accepted;
}
