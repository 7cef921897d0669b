/*
 * Turns the controls of a dialog template into Qt widgets. Each factory reads the control's style
 * words, creates one widget under the given parent and returns it; register_standard_controls()
 * passes the factories on under their window class names. Position, enabled state and signals are
 * left to the template dialog. What Qt has no switch for is kept on the widget as a dynamic
 * property, such as "checkboxes", "editlabels" or "winText", which the dialog reads when it adds
 * rows or returns texts.
 */
#include "platform/ui/standard_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/read_only_look.h"
#include "platform/ui/resource_images.h"

namespace ui {
namespace {

// The & marks stay in the text, because Qt's buttons and group boxes read them as mnemonics
// themselves; labels go through strip_mnemonic() instead.
QString text_of(const control_template& c)
{
    return QString::fromStdWString(c.text);
}

QWidget* make_button(const control_template& c, QWidget* parent)
{
    // The first matching style decides the kind of widget, and a control with none of these styles
    // ends up as a push button.
    if (c.has_style("groupbox"))
        return new QGroupBox(text_of(c), parent);
    if (c.has_style("checkbox") || c.has_style("autocheckbox") || c.has_style("3state") || c.has_style("auto3state")) {
        auto* box = new QCheckBox(text_of(c), parent);
        box->setTristate(c.has_style("3state") || c.has_style("auto3state"));
        return box;
    }
    if (c.has_style("radiobutton") || c.has_style("autoradiobutton"))
        return new QRadioButton(text_of(c), parent);
    if (c.has_style("split")) {
        auto* button = new QToolButton(parent);
        button->setText(text_of(c));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The menu starts empty and belongs to the button, which deletes it.
        button->setMenu(new QMenu(button));
        return button;
    }
    // Created without text, so that a picture button stays textless. The dialog's item_text() then
    // answers with the accessible name, and set_item_text() writes there.
    auto* button = new QPushButton(parent);
    if (c.has_style("icon") || c.has_style("bitmap")) {
        // The text stays the button's name (and tooltip); the picture comes
        // from the dialog (set_item_image) or the folder icon by default.
        button->setIcon(resource_icon(10003));
        button->setToolTip(text_of(c));
        button->setAccessibleName(text_of(c));
    } else {
        button->setText(text_of(c));
    }
    // Inside a QDialog, Qt makes push buttons auto-default, which lets whichever has the focus
    // take the Enter key. Here only the template's default button keeps that.
    button->setDefault(c.has_style("defpushbutton"));
    button->setAutoDefault(c.has_style("defpushbutton"));
    button->setFlat(c.has_style("flat"));
    return button;
}

QWidget* make_edit(const control_template& c, QWidget* parent)
{
    if (c.has_style("multiline")) {
        auto* edit = new QPlainTextEdit(text_of(c), parent);
        set_read_only_look(edit, c.has_style("readonly"));
        // Text that may scroll sideways is not wrapped; otherwise lines break at the edge of the
        // box.
        edit->setLineWrapMode(c.has_style("autohscroll") ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        return edit;
    }
    auto* edit = new QLineEdit(text_of(c), parent);
    const bool read_only = c.has_style("readonly") || c.has_style("filename");
    set_read_only_look(edit, read_only);
    // A box that only shows what a button put there is left out of the Tab
    // order; a click still takes the focus, so that what is typed next goes
    // nowhere instead of into the control that had the keys before.
    if (read_only && !c.has_style("tabstop"))
        edit->setFocusPolicy(Qt::ClickFocus);
    if (c.has_style("password"))
        edit->setEchoMode(QLineEdit::Password);
    // An empty box passes too, since the pattern allows no digits at all. The edit owns the
    // validator.
    if (c.has_style("number"))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (c.has_style("center"))
        edit->setAlignment(Qt::AlignHCenter);
    else if (c.has_style("right"))
        edit->setAlignment(Qt::AlignRight);
    return edit;
}

QWidget* make_static(const control_template& c, QWidget* parent)
{
    // "sunken" alone makes a frame only when there is no text; with a text the control becomes a
    // label and gets its sunken border further down.
    if (c.has_style("frame") || c.has_style("etchedhorz") || c.has_style("etchedvert") ||
        (c.has_style("sunken") && c.text.empty())) {
        auto* frame = new QFrame(parent);
        if (c.has_style("etchedhorz"))
            frame->setFrameShape(QFrame::HLine);
        else if (c.has_style("etchedvert"))
            frame->setFrameShape(QFrame::VLine);
        else
            frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Sunken);
        return frame;
    }
    auto* label = new QLabel(parent);
    if (c.has_style("icon") || c.has_style("bitmap")) {
        // A picture static shows the resource of its own id.
        label->setPixmap(resource_bitmap(static_cast<unsigned>(c.id)));
        return label;
    }
    label->setTextFormat(Qt::PlainText);
    // "&Name" is shown as "Name", but with "noprefix" the & is part of the text and stays.
    label->setText(QString::fromStdWString(c.has_style("noprefix") ? c.text : strip_mnemonic(c.text)));
    // Keeps the text with its & marks, so that the dialog's item_text() returns what the template
    // gave and not what the label shows.
    label->setProperty("winText", text_of(c));
    // Texts to be cut with an ellipsis and record counts stay on one line; other labels wrap.
    label->setWordWrap(!c.has_style("wordellipsis") && !c.has_style("pathellipsis") && !c.has_style("recordcount"));
    Qt::Alignment align = Qt::AlignTop;
    if (c.has_style("center"))
        align = Qt::AlignHCenter | Qt::AlignTop;
    else if (c.has_style("right"))
        align = Qt::AlignRight | Qt::AlignTop;
    // Keeps the horizontal bits and replaces the vertical ones: "center" with "centerimage" ends
    // as AlignHCenter and AlignVCenter.
    if (c.has_style("centerimage"))
        align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    label->setAlignment(align);
    if (c.has_style("sunken"))
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // This gives only the look of a link. The click is reported as STN_CLICKED by the dialog's
    // event filter, which is installed for this style.
    if (c.has_style("hyperlink")) {
        label->setTextFormat(Qt::PlainText);
        label->setCursor(Qt::PointingHandCursor);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 238));
        label->setPalette(palette);
    }
    return label;
}

QWidget* make_combo(const control_template& c, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(c.has_style("dropdown") || c.has_style("simple") || c.has_style("editable"));
    // By default Qt adds a typed text to the list on Enter; the list should hold only what the
    // dialog put there.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setIconSize(QSize(16, 16));
    // Only noted here: the dialog's add_item() reads it and finds the sorted place itself.
    combo->setProperty("sorted", c.has_style("sort"));
    return combo;
}

QWidget* make_list(const control_template& c, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    // Without either style the list keeps Qt's default, one selected row at a time.
    if (c.has_style("extendedsel"))
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (c.has_style("multiplesel"))
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    // A sorting list may place a new row elsewhere than asked, which is why the dialog's
    // insert_item() asks the list for the final row.
    list->setSortingEnabled(c.has_style("sort"));
    list->setIconSize(QSize(16, 16));
    return list;
}

QWidget* make_list_view(const control_template& c, QWidget* parent)
{
    auto* view = new QTreeWidget(parent);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setIconSize(QSize(16, 16));
    // Headings show only in report mode, and there only when the template does not turn them off.
    view->setHeaderHidden(c.has_style("nocolumnheader") || !c.has_style("report"));
    view->setSelectionMode(c.has_style("singlesel") ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    view->setAllColumnsShowFocus(true);
    // The view has one column before any heading exists. The dialog's insert_column() therefore
    // counts real headings in a property of its own and not with columnCount().
    view->setColumnCount(1);
    // Otherwise the last column would be stretched and lose the width given to insert_column().
    view->header()->setStretchLastSection(false);
    // The boxes themselves appear row by row, when insert_item() gives a row a check state.
    view->setProperty("checkboxes", c.has_style("checkboxes"));
    view->setProperty("sorted", c.has_style("sortascending"));
    // Labels are edited as the list views of the desktop edit them: a click
    // on the selected row or F2; a double click stays the row's command.
    view->setProperty("editlabels", c.has_style("editlabels"));
    if (c.has_style("editlabels"))
        view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    return view;
}

QWidget* make_tree(const control_template& c, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(c.has_style("linesatroot") || c.has_style("hasbuttons"));
    tree->setProperty("checkboxes", c.has_style("checkboxes"));
    return tree;
}

QWidget* make_progress(const control_template& c, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    // In Qt a range from 0 to 0 shows a busy bar without a value, which is the marquee.
    bar->setRange(0, c.has_style("marquee") ? 0 : 100);
    bar->setOrientation(c.has_style("vertical") ? Qt::Vertical : Qt::Horizontal);
    return bar;
}

QWidget* make_spin(const control_template& c, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // Holds until the dialog calls set_range(); values set before that are clamped to 0 to 100.
    spin->setRange(0, 100);
    spin->setWrapping(c.has_style("wrap"));
    return spin;
}

QWidget* make_slider(const control_template& c, QWidget* parent)
{
    auto* slider = new QSlider(c.has_style("vert") ? Qt::Vertical : Qt::Horizontal, parent);
    slider->setTickPosition(c.has_style("noticks") ? QSlider::NoTicks : QSlider::TicksBelow);
    return slider;
}

QWidget* make_tab(const control_template&, QWidget* parent)
{
    auto* tabs = new QTabBar(parent);
    tabs->setExpanding(false);
    tabs->setDrawBase(true);
    return tabs;
}

QWidget* make_rich_edit(const control_template& c, QWidget* parent)
{
    auto* edit = new QTextEdit(parent);
    // Pasted text loses its formatting. This does not stop the program from setting formatted
    // text, as the dialog's set_rich_text() does.
    edit->setAcceptRichText(false);
    set_read_only_look(edit, c.has_style("readonly"));
    edit->setPlainText(text_of(c));
    edit->setLineWrapMode(c.has_style("autohscroll") ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    return edit;
}

QWidget* make_plain_label(const control_template& c, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdWString(strip_mnemonic(c.text)), parent);
    // Set explicitly because a QLabel otherwise guesses, and text with tags in it would be
    // rendered as HTML.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* make_date(const control_template& c, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setDisplayFormat(c.has_style("time") ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    return edit;
}

}  // namespace

std::wstring strip_mnemonic(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The mark is dropped and the character after it is copied unread, so "&Save && E&xit"
        // becomes "Save & Exit". A lone & at the very end has nothing to mark and is kept.
        if (text[i] == L'&' && i + 1 < text.size()) {
            out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// The names are the window classes as templates write them. Classes that need the same widget
// share a factory, such as the two combo box classes.
void register_standard_controls(const control_adder& add)
{
    add("Button", make_button);
    add("Edit", make_edit);
    add("Static", make_static);
    add("ComboBox", make_combo);
    add("ComboBoxEx32", make_combo);
    add("ListBox", make_list);
    add("SysListView32", make_list_view);
    add("SysTreeView32", make_tree);
    add("msctls_progress32", make_progress);
    add("msctls_updown32", make_spin);
    add("msctls_trackbar32", make_slider);
    add("SysTabControl32", make_tab);
    add("RichEdit20W", make_rich_edit);
    add("SysAnimate32", make_plain_label);
    add("SysLink", make_plain_label);
    add("SysDateTimePick32", make_date);
}

}  // namespace ui
