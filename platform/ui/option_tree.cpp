/*
 * Builds a two-column property list on a QTreeWidget, with one row per item and an optional editor
 * widget in its second column. An item must be inserted before its editor is created, because
 * attach_editor needs the row. User edits end in commit, which runs OnCommit and then notifies
 * through the tree, to its handler or else to the parent dialog; the value setters change the
 * editor without notifying. The tree owns the items, the view owns rows and editors, and the
 * control id stored in each row leads back to its item.
 */
#include "platform/ui/option_tree.h"

#include "platform/ui/colour_popup.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/scoped_value.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ui {
namespace {

QString qs(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

QColor qcolor(COLORREF color)
{
    // COLORREF keeps red in the low byte and blue in the third: 0x00FF8000 gives red 0, green 128,
    // blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Control ids of items start here, as the tree's own child controls would.
constexpr int first_item_id = 1000;

// A swatch of the colour item and of its pop-up.
QIcon swatch(COLORREF color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(qcolor(color));
    return QIcon(pixmap);
}

}  // namespace

// ---- COptionTreeItem

COptionTreeItem::COptionTreeItem() = default;
COptionTreeItem::~COptionTreeItem() = default;

void COptionTreeItem::SetLabelText(const std::wstring& text)
{
    // The text is kept even without a row; insert copies it into the row later.
    label_ = text;
    if (row_)
        row_->setText(0, qs(text));
}

void COptionTreeItem::SetInfoText(const std::wstring& text)
{
    info_ = text;
    if (row_)
        row_->setToolTip(0, qs(text));
}

void COptionTreeItem::ReadOnly(bool read_only)
{
    // Remembered so that attach_editor can apply it to an editor made later.
    read_only_ = read_only;
    apply_read_only(read_only);
}

COLORREF COptionTreeItem::GetRootBackgroundColor() const
{
    return tree_ ? tree_->root_background() : 0xE8E8E8;
}

void COptionTreeItem::SetBackgroundColor(COLORREF color)
{
    background_ = color;
    if (row_)
        row_->setBackground(1, qcolor(color));
}

void COptionTreeItem::SetLabelBackgroundColor(COLORREF color)
{
    if (row_)
        row_->setBackground(0, qcolor(color));
}

bool COptionTreeItem::attach_editor(QWidget* editor)
{
    // Refused for an item not yet inserted or one that already has an editor. The widget is
    // deleted then, so a caller must not use its pointer after false.
    if (!tree_ || !row_ || editor_) {
        delete editor;
        return false;
    }
    editor_ = editor;
    editor->setProperty("ctrlId", ctrl_id_);
    editor->setAutoFillBackground(true);
    editor->setBackgroundRole(QPalette::Base);
    tree_->view()->setItemWidget(row_, 1, editor);
    // A fixed-height editor (the multi-line edit) sets its row's height.
    const int height =
        editor->maximumHeight() < QWIDGETSIZE_MAX ? editor->maximumHeight() : editor->sizeHint().height();
    row_->setSizeHint(1, QSize(editor->sizeHint().width(), height));
    apply_read_only(read_only_);
    return true;
}

void COptionTreeItem::commit(int extra_code)
{
    // Cleared first, so OnCommit and the notified owner already see the edit as finished.
    activated_ = false;
    OnCommit();
    if (!tree_)
        return;
    // The specific code goes out before the general one: a check box click sends
    // OT_NOTIFY_CHECKCLICK, then OT_NOTIFY_ITEMCHANGED.
    if (extra_code != 0)
        tree_->notify(extra_code, this);
    tree_->notify(OT_NOTIFY_ITEMCHANGED, this);
}

// ---- COptionTreeItemEdit

bool COptionTreeItemEdit::CreateEditItem(unsigned options, unsigned)
{
    options_ = options;
    parsed_ = false;
    if (options & OT_EDIT_MULTILINE) {
        auto* edit = new QPlainTextEdit;
        const int lines = 4;
        // Four text lines plus 8 pixels: a line spacing of 15 gives 68. The fixed height is also
        // what attach_editor takes as the row's height.
        edit->setFixedHeight(QFontMetrics(edit->font()).lineSpacing() * lines + 8);
        if (!attach_editor(edit))
            return false;
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { set_activated(true); });
        return true;
    }
    auto* edit = new QLineEdit;
    if (!attach_editor(edit))
        return false;
    // textEdited fires for typing and not for setText, so a text set by code does not activate the
    // item. editingFinished comes on Return and on loss of focus, and finish_edit decides whether
    // there is something to commit.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { set_activated(true); });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] { finish_edit(); });
    return true;
}

bool COptionTreeItemEdit::CreateParsedEditItem(unsigned options, unsigned style)
{
    // Multi-line is masked out because the cast below relies on a QLineEdit.
    if (!CreateEditItem(options & ~OT_EDIT_MULTILINE, style))
        return false;
    // Set after CreateEditItem, which resets it to false.
    parsed_ = true;
    options_ = options | OT_EDIT_NUMERICAL;
    const QString sign = (options & OT_EDIT_NONNEGATIVE) ? "" : "[-+]?";
    // The pattern also matches unfinished numbers such as an empty text or "-", since they occur
    // while typing. Qt therefore still emits editingFinished for them, and valid does the strict
    // check. OT_EDIT_NONNEGATIVE bars a leading sign only: with decimals, "1e-3" can still be
    // typed.
    const QString digits = (options & OT_EDIT_DECIMAL) ? "[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?" : "[0-9]*";
    auto* edit = static_cast<QLineEdit*>(editor());
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(sign + digits), edit));
    return true;
}

bool COptionTreeItemEdit::valid(const QString& text) const
{
    if (!parsed_)
        return true;
    // An integer must also fit 64 bits: 99999999999999999999 passes the typing pattern but fails
    // here, as does an empty text.
    bool ok = false;
    if (options_ & OT_EDIT_DECIMAL)
        text.toDouble(&ok);
    else
        text.toLongLong(&ok);
    return ok;
}

std::wstring COptionTreeItemEdit::GetWindowText() const
{
    if (auto* line = dynamic_cast<QLineEdit*>(editor()))
        return line->text().toStdWString();
    if (auto* text = dynamic_cast<QPlainTextEdit*>(editor()))
        return text->toPlainText().toStdWString();
    return {};
}

void COptionTreeItemEdit::SetWindowText(const std::wstring& text)
{
    // The new text becomes the baseline finish_edit compares with, so leaving the edit untouched
    // sends nothing.
    committed_ = text;
    if (auto* line = dynamic_cast<QLineEdit*>(editor()))
        line->setText(qs(text));
    else if (auto* plain = dynamic_cast<QPlainTextEdit*>(editor())) {
        // Unlike textEdited, textChanged also fires for text set by code, so it is silenced here.
        const QSignalBlocker block(plain);
        plain->setPlainText(qs(text));
    }
    set_activated(false);
}

void COptionTreeItemEdit::finish_edit()
{
    auto* edit = static_cast<QLineEdit*>(editor());
    // With 5 committed in a parsed edit, a typed "-" is put back to 5 and no notification goes
    // out.
    if (!valid(edit->text())) {
        edit->setText(qs(committed_));
        set_activated(false);
        return;
    }
    const std::wstring text = edit->text().toStdWString();
    // Return followed by loss of focus brings two calls; the second finds the text unchanged and
    // stops here.
    if (text == committed_) {
        set_activated(false);
        return;
    }
    // Stored before commit, so a handler that moves the focus and causes a nested call does not
    // commit the same text twice.
    committed_ = text;
    commit();
}

void COptionTreeItemEdit::apply_read_only(bool read_only)
{
    if (auto* line = dynamic_cast<QLineEdit*>(editor()))
        line->setReadOnly(read_only);
    else if (auto* plain = dynamic_cast<QPlainTextEdit*>(editor()))
        plain->setReadOnly(read_only);
}

// ---- COptionTreeItemCheckBox

bool COptionTreeItemCheckBox::CreateCheckBoxItem(bool checked, unsigned options)
{
    auto* box = new QCheckBox;
    // Set before toggled is connected, so the initial state is not reported as a change.
    box->setChecked(checked);
    if (!attach_editor(box))
        return false;
    show_check_text_ = (options & OT_CHECKBOX_SHOWCHECK) != 0;
    show_text();
    QObject::connect(box, &QCheckBox::toggled, box, [this] {
        show_text();
        commit(OT_NOTIFY_CHECKCLICK);
    });
    return true;
}

void COptionTreeItemCheckBox::SetCheckText(const std::wstring& checked, const std::wstring& unchecked)
{
    checked_text_ = checked;
    unchecked_text_ = unchecked;
    show_text();
}

int COptionTreeItemCheckBox::GetCheck() const
{
    auto* box = static_cast<QCheckBox*>(editor());
    return box && box->isChecked() ? 1 : 0;
}

void COptionTreeItemCheckBox::SetCheck(bool checked)
{
    if (auto* box = static_cast<QCheckBox*>(editor())) {
        // The blocker keeps toggled from committing; it also skips that handler's show_text, hence
        // the call below.
        const QSignalBlocker block(box);
        box->setChecked(checked);
        show_text();
    }
}

std::wstring COptionTreeItemCheckBox::GetWindowText() const
{
    return GetCheck() ? checked_text_ : unchecked_text_;
}

void COptionTreeItemCheckBox::show_text()
{
    if (auto* box = static_cast<QCheckBox*>(editor()))
        box->setText(show_check_text_ ? qs(GetWindowText()) : QString());
}

void COptionTreeItemCheckBox::apply_read_only(bool read_only)
{
    if (editor())
        editor()->setEnabled(!read_only);
}

// ---- COptionTreeItemComboBox

bool COptionTreeItemComboBox::CreateComboItem(unsigned)
{
    auto* combo = new QComboBox;
    if (!attach_editor(combo))
        return false;
    // activated comes only from the user's choice, and also when the same entry is picked again,
    // which then commits too.
    QObject::connect(combo, &QComboBox::activated, combo, [this] { commit(); });
    return true;
}

int COptionTreeItemComboBox::AddString(const std::wstring& text)
{
    auto* combo = static_cast<QComboBox*>(editor());
    if (!combo)
        return -1;
    const QSignalBlocker block(combo);
    combo->addItem(qs(text));
    // Qt selects the first entry added to an empty combo box; this undoes it, so GetCurSel stays
    // -1 until SetCurSel or the user chooses.
    if (combo->count() == 1)
        combo->setCurrentIndex(-1);
    return combo->count() - 1;
}

void COptionTreeItemComboBox::SetItemData(int index, std::uintptr_t data)
{
    if (auto* combo = static_cast<QComboBox*>(editor()))
        combo->setItemData(index, QVariant::fromValue<qulonglong>(data));
}

std::uintptr_t COptionTreeItemComboBox::GetItemData(int index) const
{
    auto* combo = static_cast<QComboBox*>(editor());
    // Gives 0 for an entry without data or an index out of range, so a stored 0 looks the same.
    return combo ? static_cast<std::uintptr_t>(combo->itemData(index).toULongLong()) : 0;
}

int COptionTreeItemComboBox::GetCurSel() const
{
    auto* combo = static_cast<QComboBox*>(editor());
    return combo ? combo->currentIndex() : -1;
}

void COptionTreeItemComboBox::SetCurSel(int index)
{
    if (auto* combo = static_cast<QComboBox*>(editor())) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
}

int COptionTreeItemComboBox::GetCount() const
{
    auto* combo = static_cast<QComboBox*>(editor());
    return combo ? combo->count() : 0;
}

std::wstring COptionTreeItemComboBox::GetLBText(int index) const
{
    auto* combo = static_cast<QComboBox*>(editor());
    return combo ? combo->itemText(index).toStdWString() : std::wstring();
}

std::wstring COptionTreeItemComboBox::GetWindowText() const
{
    auto* combo = static_cast<QComboBox*>(editor());
    return combo ? combo->currentText().toStdWString() : std::wstring();
}

void COptionTreeItemComboBox::apply_read_only(bool read_only)
{
    if (editor())
        editor()->setEnabled(!read_only);
}

// ---- COptionTreeItemColor

const std::vector<COLORREF>& COptionTreeItemColor::popup_colors()
{
    return colour_popup_colours();
}

bool COptionTreeItemColor::CreateColorItem(unsigned, COLORREF color, COLORREF automatic)
{
    auto* button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (!attach_editor(button))
        return false;
    color_ = color;
    automatic_ = automatic;
    show_color();
    QObject::connect(button, &QToolButton::clicked, button, [this] { ShowPopup(); });
    return true;
}

void COptionTreeItemColor::SetColor(COLORREF color)
{
    // The top byte is dropped: 0x010000FF is stored as 0x000000FF.
    color_ = color & 0xFFFFFF;
    show_color();
}

void COptionTreeItemColor::show_color()
{
    if (auto* button = static_cast<QToolButton*>(editor())) {
        button->setIcon(swatch(color_));
        button->setText(
            QString("RGB(%1, %2, %3)").arg(color_ & 0xFF).arg((color_ >> 8) & 0xFF).arg((color_ >> 16) & 0xFF));
    }
}

QWidget* COptionTreeItemColor::ShowPopup()
{
    if (!editor() || IsReadOnly())
        return nullptr;
    QDialog* popup = new_colour_popup(tree(), color_, automatic_, {L"", QObject::tr("More Colors...").toStdWString()});
    // The pop-up deletes itself on closing, so the returned pointer must not be used beyond that.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // show returns at once; the choice arrives later through accepted, and a cancelled pop-up
    // changes nothing.
    QObject::connect(popup, &QDialog::accepted, popup,
                     [this, popup] { OnMessage(OT_COLOR_SELECTED, colour_popup_choice(*popup)); });
    popup->move(editor()->mapToGlobal(QPoint(0, editor()->height())));
    popup->show();
    return popup;
}

void COptionTreeItemColor::OnMessage(unsigned message, COLORREF color)
{
    if (message != OT_COLOR_SELECTED)
        return;
    const COLORREF old = color_;
    SetColor(color);
    if (color_ != old)
        commit();
}

void COptionTreeItemColor::apply_read_only(bool read_only)
{
    if (editor())
        editor()->setEnabled(!read_only);
}

// ---- COptionTreeItemButton

bool COptionTreeItemButton::CreateButtonItem(const std::wstring& text, unsigned, unsigned)
{
    auto* button = new QPushButton(qs(text));
    if (!attach_editor(button))
        return false;
    text_ = text;
    // Each click sends OT_NOTIFY_BUTTONCLICK and then OT_NOTIFY_ITEMCHANGED, although the item
    // holds no value to change.
    QObject::connect(button, &QPushButton::clicked, button, [this] { commit(OT_NOTIFY_BUTTONCLICK); });
    return true;
}

void COptionTreeItemButton::apply_read_only(bool read_only)
{
    if (editor())
        editor()->setEnabled(!read_only);
}

// ---- COptionTree

COptionTree::COptionTree(QWidget* parent) : QWidget(parent), next_item_id_(first_item_id)
{
    setObjectName("OptionTree");
}

bool COptionTree::Create(unsigned options, const QRect& rect, int ctrl_id)
{
    if (view_)
        return false;
    ctrl_id_ = ctrl_id;
    options_ = options;
    setProperty("ctrlId", ctrl_id);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    view_ = new QTreeWidget(splitter);
    view_->setColumnCount(2);
    view_->setHeaderHidden(true);
    view_->setAlternatingRowColors(false);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->header()->setStretchLastSection(true);
    view_->setIndentation(14);
    info_ = new QLabel(splitter);
    info_->setWordWrap(true);
    info_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    info_->setFrameShape(QFrame::StyledPanel);
    info_->setMargin(4);
    info_->setMinimumHeight(QFontMetrics(info_->font()).lineSpacing() * 3 + 10);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    layout->addWidget(splitter);
    ShowInfoWindow((options & OT_OPTIONS_SHOWINFOWINDOW) != 0);

    connect(view_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        // The item is looked up through its id, so having no current row, or one without a listed
        // item, clears the pane.
        show_info(GetFocusedItem());
        (void)row;
    });
    // qApp reports focus changes of the whole program and outlives the tree, so widgets outside
    // the editors simply match nothing. The destructor removes this connection before the items
    // go.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus in an editor makes its item the focused one.
        for (const auto& item : items_) {
            // An editor may hold the focus in an inner widget, hence the ancestor test; plain
            // items have no editor and are skipped.
            if (item->editor_ && now && (item->editor_ == now || item->editor_->isAncestorOf(now))) {
                view_->setCurrentItem(item->row_);
                return;
            }
        }
    });
    setGeometry(rect);
    return true;
}

COptionTree::~COptionTree()
{
    // Editors losing focus while they are destroyed must not reach items
    // or owners that are going away.
    notify_ = false;
    disconnect(qApp, nullptr, this, nullptr);
    if (view_)
        view_->clear();
    items_.clear();
}

void COptionTree::SetNotify(bool notify, notify_handler handler)
{
    notify_ = notify;
    // An empty handler keeps the present one, so SetNotify(false) pauses and SetNotify(true)
    // resumes with the same handler.
    if (handler)
        handler_ = std::move(handler);
}

long COptionTree::notify(int code, COptionTreeItem* item)
{
    if (!notify_)
        return 0;
    // A handler takes the notification alone, and its result is passed back; the dialog route
    // below answers 0.
    if (handler_)
        return handler_(code, item);
    // In a template dialog, the dialog's handler of (tree id, code) gets it.
    notify_parent(*this, code, reinterpret_cast<std::intptr_t>(item));
    return 0;
}

void register_option_tree_class()
{
    register_control_class("OptionTree", [](const control_template& control, QWidget* parent) -> QWidget* {
        const unsigned options = control.has_style("infowindow") ? OT_OPTIONS_SHOWINFOWINDOW : 0u;
        auto* tree = new COptionTree(parent);
        tree->Create(options | OT_OPTIONS_SHADEROOTITEMS, QRect(), control.id);
        tree->SetNotify(true);
        return tree;
    });
}

void COptionTree::insert(std::unique_ptr<COptionTreeItem> item, COptionTreeItem* parent)
{
    if (!view_)
        throw std::logic_error("An option tree takes items only once Create has made it.");
    item->tree_ = this;
    // Ids run 1000, 1001 and so on in insertion order. DeleteAllItems does not reset them, so an
    // old id does not find a new item.
    item->ctrl_id_ = next_item_id_++;
    item->parent_ = parent;
    if (parent) {
        // The parent must have been inserted already, since its row takes the new one.
        item->row_ = new QTreeWidgetItem(parent->row_);
        parent->children_.push_back(item.get());
    } else {
        item->row_ = new QTreeWidgetItem(view_);
    }
    item->row_->setText(0, qs(item->label_));
    item->row_->setToolTip(0, qs(item->info_));
    item->row_->setData(0, Qt::UserRole, item->ctrl_id_);
    if (!parent && (options_ & OT_OPTIONS_SHADEROOTITEMS)) {
        item->row_->setBackground(0, qcolor(root_background()));
        item->row_->setBackground(1, qcolor(root_background()));
    }
    if (!parent) {
        QFont bold = item->row_->font(0);
        bold.setBold(true);
        item->row_->setFont(0, bold);
    }
    items_.push_back(std::move(item));
}

void COptionTree::DeleteAllItems()
{
    if (!view_)
        return;
    {
        // An edit that loses focus while the view is cleared runs finish_edit and could commit;
        // the owner must not be notified then.
        const ui::scoped_value quiet(notify_, false);
        view_->clear();
    }
    // Invalidates every item pointer the owner still holds.
    items_.clear();
    info_->clear();
}

void COptionTree::ExpandAllItems()
{
    if (view_)
        view_->expandAll();
}

void COptionTree::AdjustColumnWidth()
{
    if (!view_)
        return;
    // In a tree 400 wide, a label column of 300 asks for 312 and gets 240; at a width of 100 the
    // cap is 80, not 60.
    view_->resizeColumnToContents(0);
    // The labels may take up to 60% of the width; the editors keep the rest.
    SetColumn(std::min(view_->columnWidth(0) + 12, std::max(80, width() * 3 / 5)));
}

COptionTreeItem* COptionTree::GetFocusedItem() const
{
    QTreeWidgetItem* row = view_ ? view_->currentItem() : nullptr;
    return row ? FindItem(row->data(0, Qt::UserRole).toInt()) : nullptr;
}

COptionTreeItem* COptionTree::FindItem(int ctrl_id) const
{
    for (const auto& item : items_) {
        if (item->ctrl_id_ == ctrl_id)
            return item.get();
    }
    return nullptr;
}

std::vector<COptionTreeItem*> COptionTree::top_level_items() const
{
    std::vector<COptionTreeItem*> top;
    for (const auto& item : items_) {
        if (!item->parent_)
            top.push_back(item.get());
    }
    return top;
}

void COptionTree::SetColumn(int width)
{
    if (view_)
        view_->setColumnWidth(0, std::max(20, width));
}

int COptionTree::GetColumn() const
{
    return view_ ? view_->columnWidth(0) : 0;
}

void COptionTree::ShowInfoWindow(bool show)
{
    if (info_)
        info_->setVisible(show);
}

bool COptionTree::IsInfoWindowShown() const
{
    // isHidden reflects the explicit show or hide, while isVisible would be false as long as the
    // tree itself is not on screen.
    return info_ && !info_->isHidden();
}

void COptionTree::show_info(const COptionTreeItem* item)
{
    if (!info_)
        return;
    if (!item) {
        info_->clear();
        return;
    }
    // Both texts are escaped because the pane shows markup: a label "A <b> B" would otherwise lose
    // its middle.
    info_->setText("<b>" + qs(item->GetLabelText()).toHtmlEscaped() + "</b><br>" +
                   qs(item->GetInfoText()).toHtmlEscaped());
}

}  // namespace ui
