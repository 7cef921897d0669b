/*
 * Drives live Qt windows from test code: controls are found by id, acted on as a user would act,
 * and read back as plain control_state values. Actions on a control by id go through usable(),
 * which throws for one that cannot be reached, while state() only needs the control to exist.
 * dialog_driver queues turns in its scripted_answers; a step is wrapped so that it gets a
 * window_probe over the window when that window's turn comes. The chooser answers are such steps,
 * which fill in the fields and press OK. Turns must be queued before the code that opens the
 * window runs.
 */
#include "tests/support/dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <QTableView>
#include <QTreeWidget>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/com/path_text.h"
#include "platform/ui/colour_dialog.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/read_only_look.h"
#include "platform/ui/window_messages.h"

namespace ui {
namespace {

std::string id_text(int id)
{
    return "control " + std::to_string(id);
}

void send_focus(QWidget& w, QEvent::Type type)
{
    // The event goes straight to the widget, so its focus handlers run before this returns.
    // Sending it does not itself move the real focus; focus() does that.
    QFocusEvent event(type, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&w, &event);
}

// Whether the control shows less than its whole text (or an item's).
bool text_cut(QWidget& w)
{
    if (w.isHidden())
        return false;
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        // fontMetrics() measures plain text only, so a label set to rich text or holding a picture
        // is reported as not cut.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return false;
        const QRect room = label->contentsRect();
        // A wrapped label overflows downwards: text that needs 45 pixels of height at this width,
        // in a room of 30, is cut.
        if (label->wordWrap())
            return label->heightForWidth(room.width()) > room.height();
        return label->fontMetrics().horizontalAdvance(label->text()) > room.width();
    }
    // The size hint includes the indicator and its gap, so it is compared with the width of the
    // whole control.
    if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w))
        return w.sizeHint().width() > w.width();
    if (auto* tree = qobject_cast<QTreeWidget*>(&w)) {
        // The column's width is compared with the whole viewport, which only makes sense when
        // there is a single column.
        if (tree->columnCount() != 1 || tree->topLevelItemCount() == 0)
            return false;
        // Public in the base class, and the tree's own measure (indentation included).
        return static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0) > tree->viewport()->width();
    }
    return false;
}

}  // namespace

// The probe keeps a plain pointer and owns nothing, so the window must outlive it.
window_probe::window_probe(QWidget& window) : window_(&window) {}

QWidget* window_probe::control(int id) const
{
    return find_control(*window_, id);
}

// Callers may use the returned reference without a null test. isEnabled() is also false under a
// disabled parent. isVisibleTo(window_) asks only about the widgets between the control and the
// window, so the window itself need not be on screen.
QWidget& window_probe::usable(int id) const
{
    QWidget* w = control(id);
    if (!w)
        throw std::logic_error(id_text(id) + " is not in the window");
    if (!w->isEnabled())
        throw std::logic_error(id_text(id) + " is disabled");
    // Hidden itself or inside a hidden page: a user cannot reach it.
    if (w->isHidden() || !w->isVisibleTo(window_))
        throw std::logic_error(id_text(id) + " is hidden");
    return *w;
}

// FocusIn, the change and FocusOut follow in that order, so a handler that checks the field on
// leaving already sees the new text.
void window_probe::type(int id, const std::wstring& text)
{
    QWidget& w = usable(id);
    const QString value = QString::fromStdWString(text);
    send_focus(w, QEvent::FocusIn);
    if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
        // insert() is a program's change and would alter a read-only field too, so the refusal a
        // user meets has to be made here.
        if (edit->isReadOnly())
            throw std::logic_error(id_text(id) + " is read-only");
        // With everything selected, insert() replaces the old text instead of adding to it.
        // setText() would bypass the validator.
        edit->selectAll();
        edit->insert(value);  // as typed: the validator applies
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(&w)) {
        edit->setPlainText(value);
    } else if (auto* edit = qobject_cast<QTextEdit*>(&w)) {
        edit->setPlainText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(&w); combo && combo->isEditable()) {
        // A combo box with a fixed list fails the isEditable() test and, being no spin box, ends
        // in the throw below.
        combo->setEditText(value);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&w)) {
        // A spin box keeps its text in a child line edit, so the typing is done there.
        if (auto* line = spin->findChild<QLineEdit*>()) {
            line->selectAll();
            line->insert(value);
        }
        // Turns the typed text into the value now; with keyboard tracking off, the value would
        // otherwise wait until editing ends.
        spin->interpretText();
    } else {
        throw std::logic_error(id_text(id) + " takes no typing");
    }
    send_focus(w, QEvent::FocusOut);
}

void window_probe::tick(int id, bool on)
{
    QWidget& w = usable(id);
    if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        // click() toggles and emits clicked() as a user's click does. It is skipped when the state
        // is already right, since a second click on a check box would undo it.
        if (button->isChecked() != on)
            button->click();
        return;
    }
    if (auto* box = qobject_cast<QGroupBox*>(&w); box && box->isCheckable()) {
        // A group box has no click(); setChecked() emits toggled() on a change and does nothing
        // when the state already matches.
        box->setChecked(on);
        return;
    }
    throw std::logic_error(id_text(id) + " cannot be ticked");
}

void window_probe::choose(int id, int index)
{
    QWidget& w = usable(id);
    if (auto* combo = qobject_cast<QComboBox*>(&w)) {
        if (index < 0 || index >= combo->count())
            throw std::logic_error(id_text(id) + " has no item " + std::to_string(index));
        // setCurrentIndex() emits its change signal only when the index differs, and never
        // activated(). The two signals a user's pick sends are therefore emitted by hand, also
        // when the same item is picked again.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        emit combo->textActivated(combo->itemText(index));
    } else if (auto* list = qobject_cast<QListWidget*>(&w)) {
        if (index < 0 || index >= list->count())
            throw std::logic_error(id_text(id) + " has no item " + std::to_string(index));
        // ClearAndSelect leaves this row as the only selected one, even in a list that allows
        // several.
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&w)) {
        if (index < 0 || index >= tree->topLevelItemCount())
            throw std::logic_error(id_text(id) + " has no item " + std::to_string(index));
        // Making the item current does not count as a click, so itemClicked() is emitted
        // separately for handlers that listen to it.
        tree->setCurrentItem(tree->topLevelItem(index));
        emit tree->itemClicked(tree->topLevelItem(index), 0);
    } else if (auto* tabs = qobject_cast<QTabBar*>(&w)) {
        // A disabled tab is refused like a missing one, since setCurrentIndex() is a program's
        // call and not the user's click.
        if (index < 0 || index >= tabs->count() || !tabs->isTabEnabled(index))
            throw std::logic_error(id_text(id) + " has no tab " + std::to_string(index) + " to choose");
        tabs->setCurrentIndex(index);
    } else {
        throw std::logic_error(id_text(id) + " has no items");
    }
}

namespace {

// Chooses the item of that text; false when the control has none.
bool choose_item(window_probe& window, QWidget& control, int id, const std::wstring& item_text)
{
    // In a tree, any item of that text, top-level or below.
    if (auto* tree = qobject_cast<QTreeWidget*>(&control)) {
        // choose(id, index) counts top-level items only, so a match deeper in the tree is made
        // current and clicked here. With several matches the first one found is taken.
        const auto found = tree->findItems(QString::fromStdWString(item_text), Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            tree->setCurrentItem(found.front());
            emit tree->itemClicked(found.front(), 0);
            return true;
        }
    }
    // Other controls are searched through the items state() reports, and the first equal text
    // wins: in "rivers", "roads", "roads" the text "roads" chooses index 1.
    const control_state current = window.state(id);
    for (std::size_t i = 0; i < current.items.size(); ++i) {
        if (current.items[i] == item_text) {
            window.choose(id, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

}  // namespace

void window_probe::choose(int id, const std::wstring& item_text)
{
    // A tree may be filled by a worker: the item can come a moment after
    // its parent was chosen, later still on a slow (sanitized) build.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The control is looked up afresh on each pass, because events processed in between may have
    // disabled, hidden or replaced it.
    while (!choose_item(*this, usable(id), id, item_text)) {
        // Only a tree is waited for; any other control without the item throws on the first pass.
        if (!qobject_cast<QTreeWidget*>(&usable(id)) || std::chrono::steady_clock::now() > deadline)
            throw std::logic_error(id_text(id) + " has no item \"" + QString::fromStdWString(item_text).toStdString() +
                                   "\"");
        // Results a worker posts to this thread are delivered only while events are processed;
        // sleeping alone would never let the item arrive. The call handles events for at most
        // about 50 ms, then the deadline is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void window_probe::double_click(int id, int index)
{
    // A double click starts with a click, so the row is chosen first; this also rejects an index
    // out of range.
    choose(id, index);
    // Looked up again, since handlers run by choose() may have disabled or hidden the control. One
    // that is neither list nor tree gets the choice alone.
    QWidget& w = usable(id);
    if (auto* list = qobject_cast<QListWidget*>(&w))
        emit list->itemDoubleClicked(list->item(index));
    else if (auto* tree = qobject_cast<QTreeWidget*>(&w))
        emit tree->itemDoubleClicked(tree->topLevelItem(index), 0);
}

void window_probe::right_click(int id, int index)
{
    auto* tree = qobject_cast<QTreeWidget*>(&usable(id));
    if (!tree)
        throw std::logic_error(id_text(id) + " has no rows to click");
    // Besides making the row current, this throws for a bad index, so topLevelItem(index) below is
    // asked only for a row that was there.
    choose(id, index);
    const QPoint at = tree->visualItemRect(tree->topLevelItem(index)).center();
    // visualItemRect() is in viewport coordinates, so the event carries that point as its local
    // position and goes to the viewport, not to the tree itself.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &event);
}

void window_probe::right_click(int id, const std::wstring& item_text)
{
    auto* tree = qobject_cast<QTreeWidget*>(&usable(id));
    if (!tree)
        throw std::logic_error(id_text(id) + " has no rows to click");
    const auto found = tree->findItems(QString::fromStdWString(item_text), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        throw std::logic_error(id_text(id) + " has no item \"" + QString::fromStdWString(item_text).toStdString() +
                               "\"");
    tree->setCurrentItem(found.front());
    emit tree->itemClicked(found.front(), 0);
    // Opens collapsed parents and brings the row into view. Without it, the rectangle of a deeper
    // item may be empty or outside the viewport, and the point would miss the row.
    tree->scrollToItem(found.front());
    const QPoint at = tree->visualItemRect(found.front()).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &event);
}

void window_probe::focus(int id)
{
    // Unlike send_focus(), this moves the window's focus widget, which is where key() sends its
    // next key.
    usable(id).setFocus(Qt::OtherFocusReason);
}

void window_probe::select(int id, const std::vector<int>& indexes)
{
    QWidget& w = usable(id);
    auto* view = qobject_cast<QAbstractItemView*>(&w);
    // Other item views, such as a table, are refused as well: only lists and trees are handled.
    if (!view || !view->model() || !(qobject_cast<QListWidget*>(&w) || qobject_cast<QTreeWidget*>(&w)))
        throw std::logic_error(id_text(id) + " has no items to select");
    if (indexes.size() > 1 && view->selectionMode() == QAbstractItemView::SingleSelection)
        throw std::logic_error(id_text(id) + " allows one selected item only");
    // The rows are gathered first and applied in one call, so that listeners get one selection
    // change and not one for each row. rowCount() without a parent counts top-level rows, so in a
    // tree the indexes mean those.
    QItemSelection selection;
    for (const int index : indexes) {
        if (index < 0 || index >= view->model()->rowCount())
            throw std::logic_error(id_text(id) + " has no item " + std::to_string(index));
        const QModelIndex row = view->model()->index(index, 0);
        selection.select(row, row);
    }
    // NoUpdate moves the current row without touching the selection. For 0, 2, 5 row 5 becomes
    // current, then all three are selected at once; with no indexes the current row stays and the
    // selection is cleared.
    if (!indexes.empty())
        view->selectionModel()->setCurrentIndex(view->model()->index(indexes.back(), 0), QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void window_probe::click_link(int id, const std::wstring& target)
{
    auto* label = qobject_cast<QLabel*>(&usable(id));
    if (!label)
        throw std::logic_error(id_text(id) + " holds no links");
    const QString href = QString::fromStdWString(target);
    // The target is searched in the label's markup as written, in either quote style, so it must
    // be spelled exactly as the href is.
    const QString text = label->text();
    if (!text.contains(QStringLiteral("href=\"") + href + QLatin1Char('"')) &&
        !text.contains(QStringLiteral("href='") + href + QLatin1Char('\'')))
        throw std::logic_error(id_text(id) + " has no link to \"" + href.toStdString() + "\"");
    // Emitting the signal runs the connected handlers without needing to know where the link is
    // drawn.
    emit label->linkActivated(href);
}

void window_probe::press(int id)
{
    auto* button = qobject_cast<QAbstractButton*>(&usable(id));
    if (!button)
        throw std::logic_error(id_text(id) + " is not a button");
    // The connected handlers run before click() returns, so a modal window they open takes its
    // queued turn inside this call.
    button->click();
}

void window_probe::leave(int id)
{
    // Only the event is sent; the focus widget used by key() is not changed by it.
    send_focus(usable(id), QEvent::FocusOut);
}

void window_probe::key(int key_code)
{
    // focusWidget() is null when no child has been given the focus; the key then goes to the
    // window itself.
    QWidget* target = window_->focusWidget();
    if (!target)
        target = window_;
    // The event carries no text, so it suits keys such as Escape or F1 and puts no character into
    // a field. A widget that ignores it passes it on to its parent.
    QKeyEvent press(QEvent::KeyPress, key_code, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

void window_probe::choose_menu_item(int id)
{
    for (QAction* action : window_->findChildren<QAction*>()) {
        // An action without the property reads as id 0, so only nonzero ids tell items apart. A
        // disabled match is passed over, and the search ends in the throw if no enabled one
        // follows.
        if (action->property(control_id_property).toInt() == id && action->isEnabled()) {
            if (auto* menu = qobject_cast<QMenu*>(window_)) {
                // As a user would: highlight the item, then Enter.
                menu->setActiveAction(action);
                // Enter both triggers the item and closes the popup, which ends its exec().
                // trigger() alone would run the handlers and leave the menu open.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &enter);
                return;
            }
            // A window's menu bar or tool bar: the item's click.
            action->trigger();
            return;
        }
    }
    throw std::logic_error("menu item " + std::to_string(id) + " is not in the menu or is grayed");
}

// Unlike the actions, this accepts disabled and hidden controls and reports them as such; only a
// missing one throws. Fields that do not apply to the kind of control keep their defaults.
control_state window_probe::state(int id) const
{
    QWidget* w = control(id);
    if (!w)
        throw std::logic_error(id_text(id) + " is not in the window");
    control_state s;
    s.id = id;
    // A subclass that has Q_OBJECT reports its own name here, not that of its Qt base class.
    s.kind = w->metaObject()->className();
    s.enabled = w->isEnabled();
    // Tells only whether the control itself is hidden: one on a hidden page still reads as
    // visible, although usable() refuses it.
    s.visible = !w->isHidden();
    s.cut = text_cut(*w);
    // StrongFocus and WheelFocus include the TabFocus bit; ClickFocus does not, so a control
    // reached only by clicking gives false.
    s.takes_focus = (w->focusPolicy() & Qt::TabFocus) != 0;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        s.text = edit->text().toStdWString();
        s.read_only = edit->isReadOnly();
        s.drawn_read_only = has_read_only_look(edit);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        s.text = edit->toPlainText().toStdWString();
        s.read_only = edit->isReadOnly();
        s.drawn_read_only = has_read_only_look(edit);
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        s.text = edit->toPlainText().toStdWString();
        s.read_only = edit->isReadOnly();
        s.drawn_read_only = has_read_only_look(edit);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // When the property is set it wins over the label's own text, even if it is empty.
        const QVariant raw = label->property("winText");
        s.text = (raw.isValid() ? raw.toString() : label->text()).toStdWString();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        s.text = box->title().toStdWString();
        s.checked = box->isCheckable() && box->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // A button without text, such as one with only an icon, is reported by its accessible
        // name.
        s.text = (button->text().isEmpty() ? button->accessibleName() : button->text()).toStdWString();
        // Check boxes are asked for checkState() because isChecked() knows only two states and
        // could not report the partial one.
        if (auto* check = qobject_cast<QCheckBox*>(w))
            s.checked = check->checkState() == Qt::Checked    ? BST_CHECKED
                : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                              : BST_UNCHECKED;
        else
            s.checked = button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        s.text = combo->currentText().toStdWString();
        for (int i = 0; i < combo->count(); ++i) {
            s.items.push_back(combo->itemText(i).toStdWString());
            // The image index is kept in the item's data under UserRole + 1. It counts only if the
            // item also has an icon, so an index with no picture to draw gives -1.
            const QVariant image = combo->itemData(i, Qt::UserRole + 1);
            s.images.push_back(image.isValid() && !combo->itemIcon(i).isNull() ? image.toInt() : -1);
        }
        s.current = combo->currentIndex();
        // With nothing chosen currentIndex() is -1, and selected stays empty.
        if (s.current >= 0)
            s.selected.push_back(s.current);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            s.items.push_back(list->item(i)->text().toStdWString());
            const QVariant image = list->item(i)->data(Qt::UserRole + 1);
            s.images.push_back(image.isValid() && !list->item(i)->icon().isNull() ? image.toInt() : -1);
            if (list->item(i)->isSelected())
                s.selected.push_back(i);
        }
        // The current row is separate from the selection: a list can have a current row that is
        // not among the selected ones.
        s.current = list->currentRow();
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            s.items.push_back(item->text(0).toStdWString());
            const QVariant image = item->data(0, Qt::UserRole + 1);
            s.images.push_back(image.isValid() && !item->icon(0).isNull() ? image.toInt() : -1);
            if (item->isSelected())
                s.selected.push_back(i);
        }
        // Only top-level items are listed, so a current item deeper in the tree gives -1, the same
        // as no current item.
        s.current = tree->currentItem() ? tree->indexOfTopLevelItem(tree->currentItem()) : -1;
    } else if (auto* table = qobject_cast<QTableView*>(w)) {
        // The rows' first cells.
        if (QAbstractItemModel* model = table->model())
            for (int row = 0; row < model->rowCount(); ++row)
                s.items.push_back(model->data(model->index(row, 0)).toString().toStdWString());
        // An invalid index has row -1, which matches the default for no current row.
        s.current = table->currentIndex().row();
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            s.items.push_back(tabs->tabText(i).toStdWString());
        s.current = tabs->currentIndex();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        // text() includes the prefix and suffix, so a box showing "5 mm" gives the whole of it.
        s.text = spin->text().toStdWString();
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        s.current = bar->value();
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        // QAbstractSlider also covers scroll bars and dials.
        s.current = slider->value();
    }
    return s;
}

std::vector<control_state> window_probe::controls() const
{
    std::vector<control_state> states;
    for (QWidget* child : window_->findChildren<QWidget*>()) {
        // Children with id 0 or -1 are left out. state() looks each control up by id again, so ids
        // must be unique in the window for every entry to describe its own child.
        if (const int id = control_id(*child); id != 0 && id != -1)
            states.push_back(state(id));
    }
    return states;
}

std::wstring window_probe::caption() const
{
    return window_->windowTitle().toStdWString();
}

bool window_probe::is_open() const
{
    return window_->isVisible();
}

void window_probe::save_png(const std::filesystem::path& file) const
{
    save_window_png(*window_, file);
}

void window_probe::save_png_with(const window_probe& above, const std::filesystem::path& file) const
{
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    // Lets pending layout and paint work finish before the two windows are grabbed.
    QCoreApplication::processEvents();
    const QPixmap under = window_->grab();
    const QPixmap over = above.window_->grab();
    // The canvas takes the larger width and the larger height. Windows of 400x300 and 500x120 give
    // 500x300, with the first drawn at (50, 0) and the second at (0, 90); the margins show the
    // window colour.
    QPixmap picture(under.size().expandedTo(over.size()));
    picture.fill(window_->palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - under.width()) / 2, (picture.height() - under.height()) / 2, under);
    const QRect frame((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2, over.width(),
                      over.height());
    painter.drawPixmap(frame.topLeft(), over);
    painter.setPen(window_->palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by one to keep the border on the picture above.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    // The painter must let go of the pixmap before it is saved.
    painter.end();
    if (!picture.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("The picture cannot be saved to " + file.string());
}

void save_window_png(QWidget& window, const std::filesystem::path& file)
{
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    // A hidden top-level window is shown first and stays shown afterwards; a hidden child widget
    // is not shown.
    if (!window.isVisible() && window.isWindow())
        window.show();
    QCoreApplication::processEvents();
    const QPixmap picture = window.grab();
    // save() reports failure only by its result. It becomes a runtime_error, apart from the
    // logic_error of an impossible action.
    if (!picture.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("The picture cannot be saved to " + file.string());
}

dialog_driver::dialog_driver() : script_(std::make_unique<scripted_answers>()) {}

dialog_driver::~dialog_driver() = default;

void dialog_driver::on_next_window(std::function<void(window_probe&)> step)
{
    // The probe lives only while the step runs, so a step must not keep a reference to it.
    // Anything the step captures by reference must still exist when the window opens.
    script_->push_live([step = std::move(step)](QWidget& window) {
        window_probe probe(window);
        step(probe);
    });
}

void dialog_driver::answer_next_folder(const std::filesystem::path& folder)
{
    // The folder is copied into the step, which runs after this call has returned.
    on_next_window([folder](window_probe& w) {
        w.type(folder_browser_path_id, com::path_text(folder));
        w.press(IDOK);
    });
}

void dialog_driver::answer_next_open_file(const std::filesystem::path& file)
{
    on_next_window([file](window_probe& w) {
        w.type(file_dialog_name_id, com::path_text(file));
        w.press(IDOK);
    });
}

void dialog_driver::answer_next_font(const font_choice& font)
{
    on_next_window([font](window_probe& w) {
        w.type(font_dialog_face_id, font.face);
        // The index adds 2 for a weight of 600 or more and 1 for italic: 400 upright gives 0, 400
        // italic 1, 700 upright 2, 700 italic 3.
        w.choose(font_dialog_style_id, (font.weight >= 600 ? 2 : 0) + (font.italic ? 1 : 0));
        w.type(font_dialog_size_id, std::to_wstring(font.points));
        // control() gives null where tick() would throw, so a font dialog without the colour list
        // skips the effects and the colour.
        if (w.control(font_dialog_colour_id)) {
            w.tick(font_dialog_strike_out_id, font.strike_out);
            w.tick(font_dialog_underline_id, font.underline);
            // One of the offered colours, or the colour of one's own shown first.
            const std::wstring name = font_dialog_colour_name(font.colour);
            w.choose(font_dialog_colour_id, name.empty() ? std::wstring(L"Custom") : name);
        }
        w.press(IDOK);
    });
}

void dialog_driver::answer_next_colour(unsigned rgb)
{
    on_next_window([rgb](window_probe& w) {
        // Red is in the lowest byte: 0xC08040 types 64 for red, 128 for green and 192 for blue.
        w.type(colour_dialog_red_id, std::to_wstring(rgb & 0xFF));
        w.type(colour_dialog_green_id, std::to_wstring((rgb >> 8) & 0xFF));
        w.type(colour_dialog_blue_id, std::to_wstring((rgb >> 16) & 0xFF));
        w.press(IDOK);
    });
}

void dialog_driver::answer_next_message_box(int answer)
{
    // Answers and live steps go to the same script, so turns must be queued in the order the
    // windows will open.
    script_->push(answer);
}

std::vector<modal_record> dialog_driver::shown() const
{
    return script_->shown();
}

std::vector<std::wstring> dialog_driver::messages() const
{
    std::vector<std::wstring> texts;
    for (const modal_record& record : script_->shown()) {
        // The script records other modal windows too; only message boxes are kept.
        if (record.window == "message_box")
            texts.push_back(record.text);
    }
    return texts;
}

std::wstring dialog_driver::last_message() const
{
    const auto texts = messages();
    // No message yet and a last message with empty text both give an empty string.
    return texts.empty() ? std::wstring() : texts.back();
}

std::size_t dialog_driver::pending() const
{
    return script_->pending();
}

}  // namespace ui
